// Lists of objects whose links survive removal and clearing during a walk.
//
// A walk takes the next link before it calls the body, so an object appended
// during the walk is reached by the same walk, unless it was appended while
// the last object was being visited. Removing the current object, removing
// another, appending and clearing the list are all safe during a walk: a
// removed link keeps its way forward and is freed only when no walk runs.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace plat {

// Base of everything that lives in an object list.
class Object {
public:
    virtual ~Object() = default;
};
using ObjectPtr = std::shared_ptr<Object>;

class ObjList;
class Link;
using LinkPtr = std::shared_ptr<Link>;

class Link {
public:
    const ObjectPtr& Value() const { return value_; }
    // Takes the link out of its list; does nothing when already removed.
    void Remove();
    bool Removed() const { return list_ == nullptr; }
    Link* Next() const { return next_; }

private:
    friend class ObjList;
    ObjectPtr value_;
    ObjList* list_ = nullptr;
    Link* next_ = nullptr;
    Link* prev_ = nullptr;
    LinkPtr hold_;  // the list's own reference while the link is live
};

class ObjList {
public:
    ObjList();
    ~ObjList();
    ObjList(const ObjList&) = delete;
    ObjList& operator=(const ObjList&) = delete;

    LinkPtr AddLast(ObjectPtr obj);
    LinkPtr AddFirst(ObjectPtr obj);
    void Remove(const LinkPtr& link);
    // Removes the first link holding obj; false when none does.
    bool RemoveObject(const Object* obj);
    LinkPtr FindLink(const Object* obj) const;
    bool Contains(const Object* obj) const;
    bool IsEmpty() const;
    int Count() const;
    LinkPtr First() const;
    ObjectPtr ValueAtIndex(int index) const;  // nullptr outside
    void Reverse();                           // not during a walk
    void Clear();

    // Visits every live object in order.
    void Walk(const std::function<void(const ObjectPtr&, const LinkPtr&)>& body);
    // Visits the objects of one family (dynamic type T or derived from it).
    template <class T, class F>
    void Each(F&& body) {
        Walk([&](const ObjectPtr& o, const LinkPtr& l) {
            if (auto t = std::dynamic_pointer_cast<T>(o)) body(*t, l);
        });
    }
    // Whether any object of family T is in the list.
    template <class T>
    bool Any() const {
        for (Link* l = head_.next_; l != &head_; l = l->next_)
            if (dynamic_cast<T*>(l->value_.get())) return true;
        return false;
    }

private:
    friend class Link;
    void Unlink(Link* link);
    void Sweep();
    LinkPtr Insert(ObjectPtr obj, Link* after);

    Link head_;  // sentinel
    int count_ = 0;
    int walking_ = 0;
    std::vector<LinkPtr> graveyard_;
};

}  // namespace plat

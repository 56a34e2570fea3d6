/*
 * Keeps objects in a circular doubly linked list whose sentinel stands for both ends, so linking
 * and unlinking need no special case for an empty list. A live link owns itself through a shared
 * pointer, and unlinking breaks that cycle. While a walk runs, removed links and their objects are
 * parked in the graveyard. The end of the outermost walk releases them, so a walk can step off a
 * link that its body removed.
 */
#include "platform/objlist.h"

namespace plat {

void Link::Remove() {
    if (list_) list_->Unlink(this);
}

ObjList::ObjList() {
    head_.next_ = &head_;
    head_.prev_ = &head_;
}

ObjList::~ObjList() {
    // Break the links' hold on themselves; nothing walks any more.
    Link* l = head_.next_;
    while (l != &head_) {
        Link* next = l->next_;
        // Outside owners may keep a link longer than the list; with list_ null, its Remove does
        // nothing.
        l->list_ = nullptr;
        l->value_.reset();
        l->next_ = nullptr;
        l->prev_ = nullptr;
        LinkPtr hold = std::move(l->hold_);  // may free l
        l = next;
    }
    graveyard_.clear();
}

LinkPtr ObjList::Insert(ObjectPtr obj, Link* after) {
    auto link = std::make_shared<Link>();
    link->value_ = std::move(obj);
    link->list_ = this;
    // This self-reference keeps the link alive when the caller drops the returned pointer.
    link->hold_ = link;
    Link* before = after->next_;
    link->prev_ = after;
    link->next_ = before;
    after->next_ = link.get();
    before->prev_ = link.get();
    ++count_;
    return link;
}

LinkPtr ObjList::AddLast(ObjectPtr obj) { return Insert(std::move(obj), head_.prev_); }
LinkPtr ObjList::AddFirst(ObjectPtr obj) { return Insert(std::move(obj), &head_); }

void ObjList::Remove(const LinkPtr& link) {
    if (link && link->list_ == this) Unlink(link.get());
}

void ObjList::Unlink(Link* link) {
    link->prev_->next_ = link->next_;
    link->next_->prev_ = link->prev_;
    // The link keeps next_ so that a walk standing on it can go on; prev_ is
    // no longer needed.
    link->prev_ = nullptr;
    link->list_ = nullptr;
    --count_;
    // The local reference keeps the link valid until this call ends, even if the list was its last
    // owner.
    LinkPtr hold = std::move(link->hold_);
    if (walking_ > 0) {
        graveyard_.push_back(std::move(hold));
    } else {
        // The object is released now; an owner still holding the link keeps
        // the link itself alive.
        link->value_.reset();
    }
}

bool ObjList::RemoveObject(const Object* obj) {
    LinkPtr l = FindLink(obj);
    if (!l) return false;
    Unlink(l.get());
    return true;
}

LinkPtr ObjList::FindLink(const Object* obj) const {
    for (Link* l = head_.next_; l != &head_; l = l->next_)
        if (l->value_.get() == obj) return l->hold_;
    return nullptr;
}

bool ObjList::Contains(const Object* obj) const { return FindLink(obj) != nullptr; }
bool ObjList::IsEmpty() const { return count_ == 0; }
int ObjList::Count() const { return count_; }

LinkPtr ObjList::First() const {
    return head_.next_ == &head_ ? nullptr : head_.next_->hold_;
}

ObjectPtr ObjList::ValueAtIndex(int index) const {
    if (index < 0) return nullptr;
    for (Link* l = head_.next_; l != &head_; l = l->next_)
        if (index-- == 0) return l->value_;
    return nullptr;
}

// Swaps both pointers of every node, the sentinel included, which exchanges first and last. An
// empty list passes through once, unchanged.
void ObjList::Reverse() {
    Link* l = &head_;
    do {
        Link* next = l->next_;
        l->next_ = l->prev_;
        l->prev_ = next;
        l = next;
    } while (l != &head_);
}

void ObjList::Clear() {
    while (head_.next_ != &head_) Unlink(head_.next_);
}

void ObjList::Sweep() {
    // The end of an inner walk must not free links that an outer walk may still stand on.
    if (walking_ > 0) return;
    for (auto& l : graveyard_) l->value_.reset();
    graveyard_.clear();
}

void ObjList::Walk(const std::function<void(const ObjectPtr&, const LinkPtr&)>& body) {
    ++walking_;
    // Counting down in a destructor ends the walk even when the body throws.
    struct Guard {
        ObjList* list;
        ~Guard() {
            --list->walking_;
            list->Sweep();
        }
    } guard{this};
    Link* l = head_.next_;
    while (l != &head_ && l != nullptr) {
        Link* next = l->next_;
        // A link taken as next may have been removed by the previous body; it is skipped but still
        // leads onward.
        if (l->list_ == this) {
            // Hold both while the body runs: it may remove either.
            LinkPtr hold = l->hold_;
            ObjectPtr obj = l->value_;
            body(obj, hold);
        }
        l = next;
    }
}

}  // namespace plat

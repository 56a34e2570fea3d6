#include "play/messagebox.h"

#include <string>

#include "play/firebomb.h"
#include "core/progress.h"
#include "core/screen.h"
#include "play/blocks.h"
#include "core/effects.h"
#include "play/levelgrid.h"

namespace kw {

namespace {

struct Text {
    int key;
    std::vector<const char*> lines;
};

// The hints, by 100 x world + level. Each line fits the panel's 36
// characters.
const std::vector<Text>& Hints() {
    static const std::vector<Text> hints = {
        {101, {"WELCOME TO THE SNOWY WORLD, FRIEND!", "EVERY COIN YOU GRAB IS WORTH 100",
               "POINTS, BUT TOUCHING FIRE COSTS 200.", "KEEP YOUR SCORE ABOVE ZERO, OR YOU",
               "WILL MELT AWAY ON THE SPOT!", "AND KEEP AN EYE ON THE TIMER UP",
               "THERE. GOOD LUCK!"}},
        {102, {"THIS LEVEL HAS MORE THAN ONE PATH", "TO THE EXIT.", "",
               "BEFORE YOU PICK ONE, TAKE A LOOK AT", "WHAT IT WILL COST YOU. THE SHORTEST",
               "WAY IS NOT ALWAYS THE CHEAPEST ONE!", ""}},
        {103, {"ABOUT THE TIMER:", "", "WHEN THE TIME RUNS OUT, YOU START", "TO MELT AND YOUR POINTS DRIP AWAY,",
               "SLOWLY AT FIRST, THEN FASTER AND", "FASTER. SO DON'T DAWDLE: THE EXIT",
               "WON'T COME TO YOU!"}},
        {104, {"SHINY TREASURES ARE SCATTERED ALL", "OVER THE WORLDS. COLLECT THEM TO",
               "BOOST YOUR SCORE!", "", "EACH WORLD HAS TEN LEVELS... MORE", "OR LESS. WHO KNOWS WHAT ELSE MIGHT",
               "BE HIDING OUT THERE?"}},
        {105, {"JUMP INTO A CEILING AND YOU WILL", "STICK TO IT FOR A MOMENT.", "",
               "KEEP MOVING WHILE YOU HANG THERE:", "WHEN YOU REACH THE END OF THE",
               "CEILING, YOU GET A LITTLE BOOST", "UPWARDS. HANDY, ISN'T IT?"}},
        {106, {"", "       NO POINTERS THIS TIME.", "", "     YOU'RE ON YOUR OWN, PAL!", "",
               "                 :)"}},
        {107, {"EVERY WORLD KEEPS TWO RECORDS:", "", "HI-SCORE: THE HIGHEST SCORE YOU",
               "EVER REACHED IN THAT WORLD.", "", "HI-TOTAL: THE SCORES YOU FINISHED",
               "ITS LEVELS WITH, ALL ADDED UP."}},
        {108, {"SEE THOSE MOVING BELTS?", "", "THEY CARRY YOU THE WAY THEIR", "ARROWS POINT. HOP ON AND ENJOY",
               "THE RIDE!", "", "BUT WATCH OUT: SOME HAVE NO ARROWS."}},
        {109, {"A LITTLE SECRET FOR YOU:", "", "AT THE END OF EVERY TENTH LEVEL",
               "WAITS SOMETHING SHINY, POWERFUL...", "AND VERY, VERY COLD.", "",
               "YOU'LL KNOW IT WHEN YOU SEE IT!"}},
        {203, {"DID YOU KNOW?", "", "ONCE YOU CLEAR A WORLD, YOU CAN", "COME BACK AND PLAY ITS LEVELS ONE",
               "BY ONE, AS OFTEN AS YOU LIKE.", "", "A GREAT WAY TO IMPROVE YOUR SCORES!"}},
        {205, {"THERE ARE TWO WAYS TO JUMP:", "", "WITH THE JUMP BUTTON, OR BY", "PRESSING UP.", "",
               "PICK THE ONE YOU LIKE BEST IN THE", "CONTROL OPTIONS OF THE MAIN MENU."}},
        {206, {"A WORD ABOUT RETRIES:", "", "IN A WORLD YOU HAVEN'T CLEARED YET,",
               "RETRIES ARE LIMITED AND COST YOU", "POINTS.", "",
               "REPLAY CLEARED WORLDS ALL YOU LIKE!"}},
        {209, {"ONCE A WORLD IS CLEARED, YOU CAN", "REPLAY IT IN TWO WAYS:", "",
               "- ONE LEVEL AT A TIME, TO POLISH", "  EACH LEVEL'S SCORE, OR",
               "- THE WHOLE WORLD IN ONE GO, FROM", "  THE FIRST LEVEL TO THE LAST!"}},
        {303, {"STUCK? NO PROBLEM!", "", "PAUSE THE GAME AND CHOOSE RETRY TO",
               "START THE LEVEL AGAIN AT ANY TIME.", "", "BUT IN A WORLD YOU HAVEN'T CLEARED",
               "YET, YOUR RETRIES ARE LIMITED."}},
        {304, {"CAREFUL, IT'S GETTING HOT!", "", "THAT BUBBLING STUFF DOWN THERE IS",
               "LAVA. EVERY TOUCH COSTS YOU 500", "POINTS!", "", "LOOK BEFORE YOU LEAP."}},
        {305, {"OOH, SPARKLY!", "", "EMERALDS AND ALL THE OTHER", "CRYSTALS ARE WORTH 1,000 POINTS",
               "EACH.", "", "GRAB EVERY ONE YOU CAN FIND!"}},
        {308, {"AIM HIGH!", "", "SETTING NEW HI-SCORES AND NEW", "HI-TOTALS IS NOT JUST FOR SHOW.", "",
               "THEY WILL HELP YOU OUT MORE THAN", "YOU MIGHT THINK!"}},
        {310, {"THE POWER ITEM IS JUST ACROSS THE", "LAVA...", "", "BUT BEFORE YOU CROSS, COLLECT THE",
               "CRYSTALS AROUND HERE. YOU WILL", "NEED THOSE POINTS TO MAKE IT TO", "THE OTHER SIDE!"}},
        {401, {"WELCOME TO THE INDUSTRIAL WORLD!", "", "THINGS GET COSTLY AROUND HERE, SO",
               "KEEP YOUR SCORE AS HIGH AS YOU CAN.", "", "YOU WILL NEED PLENTY OF POINTS",
               "TO GET THROUGH THIS ONE!"}},
        {405, {"THAT GREEN GOO IS ACID!", "", "EVERY TOUCH COSTS YOU 1,000",
               "POINTS. IT REACTS WITH WATER, ICE", "AND SNOW...", "",
               "AND YOU ARE MADE OF SNOW. YIKES!"}},
        {407, {"SOME BLOCKS ARE INVISIBLE UNTIL YOU", "BUMP THEM FROM BELOW. EACH HIDDEN",
               "BLOCK YOU FIND IS WORTH 50 POINTS!", "", "OH, AND THE SILVER BELTS SHOW NO",
               "ARROWS. YOU'LL HAVE TO FIND OUT", "WHICH WAY THEY GO!"}},
        {408, {"RETRY TIP:", "", "IN A WORLD YOU HAVEN'T CLEARED YET,", "EVERY RETRY TAKES A BITE OUT OF THE",
               "SCORE YOU ENTERED THE LEVEL WITH.", "", "BETTER GET IT RIGHT FIRST TIME!"}},
        {502, {"SEE THE \"?\" BLOCKS?", "", "BUMP ONE FROM BELOW AND IT SHOOTS", "COINS UP TO THE TOP... OR FIRE,",
               "IF YOU ARE UNLUCKY!", "", "EVERY HIT IS WORTH 50 POINTS."}},
        {505, {"THE ESCAPE KEY PAUSES THE GAME,", "CANCELS A CHOICE OR QUITS A MENU.",
               "YOU CAN ALSO PAUSE WITH THE START", "BUTTON.", "", "BUT CAREFUL: ESCAPE WHILE PAUSED",
               "TAKES YOU OUT OF THE WORLD!"}},
        {601, {"WELCOME TO ORBIT!", "", "UP HERE, GRAVITY DOESN'T WORK THE", "WAY YOU'RE USED TO. YOUR JUMPS",
               "WILL FEEL... DIFFERENT.", "", "TAKE A FEW HOPS TO GET USED TO IT!"}},
        {602, {"A FRIENDLY WARNING:", "", "CLOSING THE WINDOW OR PRESSING", "ALT+F4 QUITS THE GAME AT ONCE,",
               "AND ANY PROGRESS YOU HAVEN'T SAVED", "IS LOST FOR GOOD!", ""}},
        {701, {"PHEW, IS IT HOT IN HERE OR WHAT?", "", "THIS WORLD IS THE HOTTEST PLACE A",
               "SNOWY FELLOW COULD EVER VISIT.", "", "DON'T HANG AROUND...", "RUN!!!"}},
        {802, {"NOT EVERYTHING IS WHAT IT SEEMS!", "", "REMEMBER WHAT THE REAL EXIT LOOKS",
               "LIKE. STEP INTO A WRONG ONE AND IT", "WILL COST YOU 200 POINTS!", "LOOK TWICE, JUMP ONCE."}},
        {804, {"LOOKS LIKE A DEAD END, DOESN'T IT?", "", "WELL, IT ISN'T! THE BLOCKS AHEAD",
               "ARE FAKES. JUST WALK RIGHT", "THROUGH THEM.", "GO ON, DON'T BE SHY!"}},
        {805, {"", "", "                ...", ""}},
        {807, {"BE CAREFUL!", "SOME MESSAGES ARE ACTUALLY DANGEROUS", "AND COULD EXPLODE!", "",
               "YOU KNEW THAT? OH DEAR...", "IN THAT CASE, THIS MESSAGE WILL", "SELF-DESTRUCT AS WELL!"}},
        {809, {"", "", "      HA HA HA! TRICKED YOU!", "", "   YOU THOUGHT THIS WAS A BOMB!", "",
               "                                 ..."}},
        {903, {"ZAP! WATCH OUT FOR THE SPARKS!", "", "TOUCH ONE AND YOU WILL BE STUNNED",
               "FOR A MOMENT, UNABLE TO MOVE.", "", "AND EACH SHOCK COSTS YOU 100", "POINTS, TOO!"}},
        {907, {"POINTS, POINTS, POINTS!", "", "EVERY HIDDEN BLOCK AND EVERY \"?\"",
               "BLOCK YOU HIT FROM BELOW IS WORTH", "50 POINTS.", "", "BUMP THEM ALL!"}},
        {1006, {"OUCH! THOSE ARE SPIKES.", "", "EVERY BOUNCE ON THEM COSTS YOU 50",
                "POINTS. LAND ON THEM WHILE YOU ARE", "STUNNED AND IT HURTS EVEN MORE!", "",
                "TREAD LIGHTLY."}},
        {1007, {"KEEP YOUR EYES OPEN!", "", "THE SHAPE OF THE LEVEL AROUND YOU", "OFTEN HINTS AT WHERE \"?\" BLOCKS",
                "AND FAKE BLOCKS ARE HIDING.", "", "A GOOD EXPLORER READS THE SIGNS!"}},
        {1009, {"DANGER!", "", "THE GROUND AROUND HERE HIDES HOLES", "YOU CANNOT SEE.", "WATCH YOUR STEP!"}},
        {1101, {"FEELING HEAVY?", "", "IN THIS WORLD YOU CANNOT JUMP", "HIGHER THAN ONE BLOCK.", "",
                "PLAN YOUR WAY UP CAREFULLY, ONE", "STEP AT A TIME!"}},
        {1108, {"THINK BEFORE YOU LEAP!", "", "HIDDEN BLOCKS AND OBSTACLES STAND", "BETWEEN YOU AND THE TREASURE.",
                "", "PLAN AHEAD, OR YOU'LL BE SORRY!"}},
        {1204, {"PRIZE BLOCKS DON'T ONLY SHOOT UP!", "", "THEY CAN SEND COINS OR FIRE IN ALL",
                "FOUR DIRECTIONS. AND WHEN ONE HITS", "ANOTHER PRIZE BLOCK, THAT ONE GOES",
                "OFF TOO...", "CHAIN REACTION!"}},
        {1206, {"SEE THE EXIT? YOU CAN'T REACH IT...", "YET.", "", "HIT THE BLOCK TO OPEN UP A WAY",
                "THERE.", "", "AND THEN... RUN FOR IT!"}},
        {1309, {"WANT TO GET OUT OF HERE?", "", "HIT THE \"?\" BLOCK TO FIND YOUR WAY", "OUT OF THIS LEVEL!"}},
        {1410, {"THE LAST POWER ITEM OF THIS WORLD", "LIES BEYOND THE ACID.", "",
                "COLLECT ALL THE CRYSTALS FIRST:", "YOU WILL NEED EVERY POINT TO GET",
                "THROUGH THE ACID IN ONE PIECE!", ""}},
    };
    return hints;
}

// The secret rooms' texts, world 1 first.
const std::vector<Text>& Secrets() {
    static const std::vector<Text> secrets = {
        {1, {"WELL DONE, YOU FOUND A SECRET ROOM!", "", "EVERY WORLD HIDES ONE OF THESE.",
             "THEY ARE FULL OF SURPRISES, AND", "EACH ONE HOLDS A TIP OR TWO.", "", "CAN YOU FIND THEM ALL?"}},
        {2, {"A SECRET TIP:", "", "NOT ALL THE GROUND YOU WALK ON IS", "REALLY GROUND...", "",
             "IF SOMETHING LOOKS ODD, IT PROBABLY", "IS!"}},
        {3, {"A SECRET TIP:", "", "THE HOT WORLD AHEAD IS A REAL", "POINT EATER. MAKE SURE YOU HAVE AT",
             "LEAST 22,000 POINTS BEFORE YOU GO", "FOR ITS GOAL!", ""}},
        {4, {"A SECRET TIP:", "", "IF A TREASURE LOOKS TOO DEADLY TO", "REACH, IT PROBABLY IS.", "",
             "SOME TREASURES ARE JUST BAIT.", "DON'T FALL FOR THE TRAP!"}},
        {5, {"A SECRET TIP:", "IN WORLDS YOU HAVEN'T CLEARED, YOU", "CAN EARN UP TO THREE RETRIES.", "",
             "EACH RETRY COSTS 25% OF THE SCORE", "YOU ENTERED THE LEVEL WITH, AND AT",
             "LEAST 100 POINTS."}},
        {6, {"A SECRET TIP:", "", "SOMEWHERE OUT THERE IS A WORLD THAT", "PULLS YOU DOWN HARD.", "",
             "WHEN YOU GET THERE, REMEMBER: IT", "HAS ANOTHER WAY OUT!"}},
        {7, {"A SECRET TIP:", "", "THE TECHNOLOGY WORLD IS TOUGH ON", "YOUR SCORE. BY THE TIME YOU NEAR",
             "ITS END, YOU'LL WANT AT LEAST", "60,000 POINTS IN YOUR POCKET!", ""}},
        {8, {"A SECRET TIP:", "", "SECRET ROOMS CAN HELP YOUR SCORE...", "OR HURT IT!", "",
             "IT'S BEST TO VISIT THEM AFTER YOU", "HAVE CLEARED THEIR WORLD."}},
        {9, {"A SECRET TIP:", "", "WALK AGAINST THE WAY A BELT MOVES", "AND YOU WILL STAY RIGHT WHERE YOU",
             "ARE.", "", "STEADY AS A SNOWMAN!"}},
        {10, {"A SECRET TIP:", "", "LAND RIGHT BETWEEN TWO BELTS THAT", "RUN AGAINST EACH OTHER, AND THEY",
              "WILL HOLD YOU PERFECTLY STILL.", "", "TAKE A BREATHER!"}},
        {11, {"A SECRET TIP:", "", "EVERY NEW HI-SCORE AND HI-TOTAL", "YOU SET EARNS YOU RETRIES IN THE",
              "WORLDS AHEAD: UP TO THREE!", "", "SO KEEP BREAKING THOSE RECORDS!"}},
        {12, {"A SECRET TIP:", "", "IN THE CLASSIC \"KIP WREN\" GAME,", "YOU CAN DASH RIGHT OVER NARROW",
              "GAPS WITHOUT JUMPING.", "", "JUST KEEP RUNNING!"}},
        {13, {"A SECRET TIP:", "", "A POWER ITEM MAKES YOU IMMUNE TO", "HEAT FOR A WHILE, AND IT CLEARS",
              "AWAY HOT THINGS IN ITS PATH.", "", "STAY COOL!"}},
        {14, {"A SECRET TIP:", "", "WHEN YOU MOVE OFF AN EDGE IN A", "CRAWL SPACE, YOU CAN STILL JUMP.",
              "", "USE IT TO SQUEEZE THROUGH THE", "TIGHT SPOTS!"}},
        {15, {"A SECRET TIP:", "", "THE FINAL BATTLE IS NEAR! SCORE AT", "LEAST 30,000 POINTS BEFORE YOU",
              "FACE IT.", "", "GOOD LUCK, KIP WREN!"}},
    };
    return secrets;
}

const Text* Find(const std::vector<Text>& table, int key) {
    for (const Text& t : table)
        if (t.key == key) return &t;
    return nullptr;
}

std::vector<std::string> Lines(const Text& t) { return std::vector<std::string>(t.lines.begin(), t.lines.end()); }

constexpr int TRAP_HINT_1 = 807;
constexpr int TRAP_HINT_2 = 809;

// The first bumped message block in effect_list, or none.
hitMsgBlock* FirstBumpedBlock() {
    hitMsgBlock* first = nullptr;
    effect_list.Each<hitMsgBlock>([&](hitMsgBlock& b, const plat::LinkPtr&) {
        if (!first) first = &b;
    });
    return first;
}

}  // namespace

int MessageBox::BlockHit() {
    const hitMsgBlock* block = FirstBumpedBlock();
    if (!block) return 0;
    return block->rogue ? 2 : 1;
}

std::vector<std::string> MessageBox::CreateMessage(int& rogue) {
    const int key = 100 * current_world + current_level;
    if (key == TRAP_HINT_1 || key == TRAP_HINT_2) rogue = 1;
    if (const Text* t = Find(Hints(), key)) return Lines(*t);
    return {"*MESSAGE UNAVAILABLE*", "W:" + std::to_string(current_world) + " L:" + std::to_string(current_level)};
}

std::vector<std::string> MessageBox::CreateSecretMessage() {
    if (const Text* t = Find(Secrets(), current_world)) return Lines(*t);
    return {"*MESSAGE UNAVAILABLE*", "W:" + std::to_string(current_world)};
}

std::unique_ptr<MessageBox> MessageBox::Create(int kind) {
    auto box = std::make_unique<MessageBox>();
    if (const hitMsgBlock* block = FirstBumpedBlock()) {
        box->msg_x = int(block->x + 8);
        box->msg_y = int(block->y + 8);
    }
    std::vector<std::string> lines;
    if (kind == SECRET) {
        lines = CreateSecretMessage();
    } else if (kind == SELF_DESTRUCT) {
        lines = {"", "", "", "  THIS MESSAGE WILL SELF-DESTRUCT."};
        box->rogue = 1;
    } else {
        lines = CreateMessage(box->rogue);
    }
    for (int i = 0; i < LINES && i < int(lines.size()); ++i)
        box->messages[i] = lines[std::size_t(i)].substr(0, LINE_CHARACTERS);
    return box;
}

void MessageBox::Update() {
    if ((close && current_height > CLOSED_HEIGHT) || (!close && current_height < OPEN_HEIGHT)) {
        for (int step = 0; step < 3; ++step) {
            if (!close && current_height < OPEN_HEIGHT) ++current_height;
            if (close && current_height > CLOSED_HEIGHT) --current_height;
        }
    }
    Draw();
}

void MessageBox::Draw() {
    const int h = current_height;
    DrawPanel(X, Y + HEIGHT / 2 - h, WIDTH, 2 * h, 0x5555FF, 0x4040FF, 1);
    // The text shows only inside the panel, uncovered from the middle out.
    ApplyCenteredViewport(X + 8, Y + HEIGHT / 2 + 8 - h, WIDTH - 16, 2 * h - 16);
    if (large_font)
        for (int i = 0; i < LINES; ++i)
            if (!messages[i].empty()) large_font->draw(messages[i], X + 8, Y + 8 + 16 * i);
    ApplyCenteredViewport(0, 0, GAME_WIDTH, GAME_HEIGHT);
}

bool MessageBox::IsFullyOpen() const { return !close && current_height == OPEN_HEIGHT; }

bool MessageBox::IsClosed() const { return close && current_height == CLOSED_HEIGHT; }

void MessageBox::CloseTable() {
    if (IsFullyOpen()) close = 1;
}

void MessageBox::Explode() {
    BossFireBomb bomb;
    bomb.x = float(msg_x);
    bomb.y = float(msg_y);
    bomb.severity = BossFireBomb::FIRE_ONLY;
    const int col = msg_x / 16, row = msg_y / 16;
    if (col >= 0 && col < GRID_COLUMNS && row >= 0 && row < GRID_ROWS) level_grid[col][row][0] = "0";
    bomb.Explode();
}

}  // namespace kw

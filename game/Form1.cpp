// The main window: its settings, its components and the program-wide variables.
#include "game/Form1.h"

#include "game/FormResource.h"
#include "platform/SystemCalls.h"

// Builds the main window and holds most of the variables shared across the game. The constructor
// creates the components, routes window events to the handler methods, then has the form resource
// fill the components in before the create event runs. Play itself starts later, when StartGame
// installs the idle handler that the destructor takes away again.
TForm1* Form1 = nullptr;

std::int32_t GameMode = 0;
std::int32_t MenuFrame = 0;
std::int32_t MenuFrameStep = 1;
// At -370 the 13 rows of 50 pixels end at y 280, so a brick in the last row crosses the bar's line
// at 360 after 81 one-pixel descents.
std::int32_t GridTop = GridStartTop;
std::uint32_t LastTick = 0;

// Leaves Form1 alone, since the window's constructor and destructor keep that pointer.
void ResetProgramState() {
    GameMode = 0;
    MenuFrame = 0;
    MenuFrameStep = 1;
    GridTop = GridStartTop;
    LastTick = 0;
    RandomState = 0;
}

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    Form1 = this;
    Caption = "Morvane";
    Left = 192;
    Top = 106;
    Color = clBlack;
    SetClientSize(FieldWidth, FieldHeight);

    Image1 = std::make_unique<TImage>(this);
    Image2 = std::make_unique<TImage>(this);
    Image3 = std::make_unique<TImage>(this);
    Image4 = std::make_unique<TImage>(this);
    Image5 = std::make_unique<TImage>(this);
    Image6 = std::make_unique<TImage>(this);
    BitmapList1 = std::make_unique<TBitmapList>(this);
    BitmapList2 = std::make_unique<TBitmapList>(this);
    Timer1 = std::make_unique<TTimer>(this);
    Wave_bar = std::make_unique<TWavePlayer>(this);
    Wave_hit = std::make_unique<TWavePlayer>(this);
    Wave_over = std::make_unique<TWavePlayer>(this);
    Wave_fin = std::make_unique<TWavePlayer>(this);
    Wave_clear = std::make_unique<TWavePlayer>(this);
    Bitmap_ball = std::make_unique<TBitmapList>(this);
    Bitmap_bar = std::make_unique<TBitmapList>(this);
    click_E = std::make_unique<TBitmapList>(this);
    click_N = std::make_unique<TBitmapList>(this);
    click_H = std::make_unique<TBitmapList>(this);
    Bitmap_hit = std::make_unique<TBitmapList>(this);

    // The keys and a pad's buttons stand for clicks, so that no mouse is
    // needed: 1, 2, 3 or E, N, H on the middle of a difficulty's button,
    // Enter and Space where the pointer is (the launch, the result picture).
    KeyClicks = {
        {'1', false, 250, 120}, {'E', false, 250, 120}, {'2', false, 250, 180},  {'N', false, 250, 180},
        {'3', false, 250, 240}, {'H', false, 250, 240}, {VK_RETURN, true, 0, 0}, {VK_SPACE, true, 0, 0},
    };

    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnPaint = [this](TObject* Sender) { FormPaint(Sender); };
    OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        FormMouseDown(Sender, Button, Shift, X, Y);
    };
    OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) { FormMouseMove(Sender, Shift, X, Y); };

    try {
        // Needs the components above to exist already, as it fills them in through this form.
        LoadFormResource(*this);
    } catch (...) {
        // A constructor that throws never gets its destructor run, so the pointer must be cleared
        // here or it would dangle.
        Form1 = nullptr;
        throw;
    }
    DoCreate();
}

TForm1::~TForm1() {
    // The idle handler set by StartGame captures this form and must not outlive it.
    if (Application && Application->OnIdle) Application->OnIdle = nullptr;
    if (Form1 == this) Form1 = nullptr;
}

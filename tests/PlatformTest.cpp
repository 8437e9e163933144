// The window framework stand-in: loop, idle step, timers, paint, pictures, errors.
#include <fstream>
#include <iterator>

#include "platform/Exceptions.h"
#include "platform/Icon.h"
#include "tests/Harness.h"

namespace {

// Fixture for the loop tests: one 500 x 420 form whose mouse handlers log into downs and moves.
// SetUp shows the form and drains its first paint, so a test starts with nothing queued and its
// first Step reaches the idle handler.
class LoopTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        Application->CreateForm(form);
        form->SetClientSize(500, 420);
        form->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) { downs.push_back({x, y, b}); };
        // A move carries no button; the mbLeft stored here just fills the field and says nothing
        // about what was held.
        form->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { moves.push_back({x, y, mbLeft}); };
        Application->ShowMainForm();
        Application->ProcessMessages();  // the first paint
    }
    struct Ev {
        int x, y;
        TMouseButton b;
    };
    TForm* form = nullptr;
    std::vector<Ev> downs, moves;
};

TEST_F(LoopTest, IdleStepSleepsWhileDoneStaysTrueAndSpinsGentlyOtherwise) {
    int calls = 0;
    bool askAgain = false;
    // The handler leaves done untouched on the first call, so that call checks the value the loop
    // passes in as well as the sleep that follows from it.
    Application->OnIdle = [&](TObject*, bool& done) {
        ++calls;
        if (askAgain) done = false;
    };
    // All times come from the test clock hb->now, which moves on when the loop waits. The
    // differences below are therefore exact and no real time is spent.
    std::uint32_t t0 = hb->now;
    Application->Step();
    EXPECT_EQ(calls, 1);
    EXPECT_GE(hb->now - t0, 1000u) << "with done left true the loop sleeps until a message comes";

    askAgain = true;
    t0 = hb->now;
    Application->Step();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(hb->now - t0, 1u) << "a handler that asks again is called back within 1 ms";

    // A waiting message is dispatched first; the idle step comes only when the queue is empty.
    hb->mouseMove(10, 10);
    Application->Step();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(moves.size(), 1u);
}

TEST_F(LoopTest, IdleHandlerThatSaysWhenSleepsUntilThenOrUntilSomethingComesFirst) {
    TTimer timer(nullptr);
    timer.SetInterval(128);
    timer.OnTimer = [](TObject*) {};
    std::uint32_t t0 = hb->now;
    // The due time is a moment on the clock, not a length of time, so the second step, taken when
    // the clock already stands at t0 + 12, must not wait at all.
    std::uint32_t due = t0 + 12;
    int calls = 0;
    Application->OnIdle = [&](TObject*, bool& done) {
        ++calls;
        done = false;
        Application->IdleAgainAt(due);
    };
    Application->Step();
    EXPECT_EQ(hb->now - t0, 12u) << "sleeps right until the handler has work";
    Application->Step();
    EXPECT_EQ(hb->now - t0, 12u) << "work due now: no sleep";

    hb->mouseMove(5, 5);
    due = t0 + 100;
    Application->Step();
    EXPECT_EQ(hb->now - t0, 12u) << "a waiting event ends the sleep at once";
    Application->Step();  // the move
    EXPECT_EQ(moves.size(), 1u);

    // The timer was switched on at t0, so it is due at t0 + 128, well before the t0 + 1000 the
    // handler asks for; the earlier of the two ends the sleep.
    due = t0 + 1000;
    Application->Step();
    EXPECT_EQ(hb->now - t0, 128u) << "a timer due earlier ends the sleep";
    Application->Step();  // the timer's event
    // Of the six steps so far, four reached the idle handler; the other two went to the mouse move
    // and the timer's event.
    EXPECT_EQ(calls, 4);

    // The word holds for one call only.
    Application->OnIdle = [&](TObject*, bool& done) { done = false; };
    std::uint32_t t1 = hb->now;
    Application->Step();
    EXPECT_EQ(hb->now - t1, 1u);
}

TEST_F(LoopTest, ProcessMessagesDispatchesEverythingAndNeverTheIdleStep) {
    int idleCalls = 0;
    Application->OnIdle = [&](TObject*, bool& done) {
        ++idleCalls;
        done = false;
    };
    hb->mouseMove(1, 1);
    // The press between the two moves keeps them apart: moves are merged with their neighbours,
    // never across another event, so both arrive.
    hb->mouseDown(2, 2, mbRight);
    hb->mouseMove(3, 3);
    Application->ProcessMessages();
    EXPECT_EQ(moves.size(), 2u);
    EXPECT_EQ(downs.size(), 1u);
    EXPECT_EQ(idleCalls, 0);
    EXPECT_EQ(Application->QueuedMessages(), 0u);
}

// A flood of pointer moves (far more than a mouse sends) queued before a
// click: the click is answered by the second step, the move handler runs
// once, with where the pointer ended, and the idle step comes right after.
TEST_F(LoopTest, AFloodOfMovesCostsOneCallAndWhatFollowsIsAnsweredAtOnce) {
    int idleCalls = 0;
    Application->OnIdle = [&](TObject*, bool&) { ++idleCalls; };
    // The last of these moves is i = 99999, which gives x = 99999 % 500 = 499 and y = 99999 % 420
    // = 39; that is the one position the handler may see for the whole flood.
    for (int i = 0; i < 100000; ++i) hb->mouseMove(i % 500, i % 420);
    hb->mouseDown(7, 8);
    hb->mouseMove(40, 41);
    // The first step delivers the merged moves and the second the press. Merging must stop at the
    // press, or the click would be handled with the pointer already at (40, 41).
    Application->Step();
    Application->Step();
    EXPECT_EQ(downs.size(), 1u) << "the click, after two steps";
    ASSERT_EQ(moves.size(), 1u) << "calls for the moves before the click";
    EXPECT_EQ(moves[0].x, 99999 % 500);
    EXPECT_EQ(moves[0].y, 99999 % 420);
    Application->Step();
    ASSERT_EQ(moves.size(), 2u) << "the move after the click is its own";
    EXPECT_EQ(moves[1].x, 40);
    Application->Step();
    EXPECT_EQ(idleCalls, 1) << "with the queue empty, the idle step";
}

TEST_F(LoopTest, TimerFiresOnePeriodAfterSwitchingOnAndNeverPilesUp) {
    TTimer timer(nullptr);
    timer.SetInterval(128);
    std::vector<std::uint32_t> fired;
    timer.OnTimer = [&](TObject*) { fired.push_back(hb->now); };
    std::uint32_t t0 = hb->now;
    // Switching off and on again starts a fresh period at t0, which is what the 127 and 128 ms
    // checks below count from.
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    hb->advance(127);
    Application->ProcessMessages();
    EXPECT_TRUE(fired.empty()) << "not before one period";
    // The limit given is 1000 ms ahead, but the timer has 1 ms left to run, so the wait returns at
    // t0 + 128.
    Application->WaitMessage(hb->now + 1000);
    EXPECT_EQ(hb->now - t0, 128u) << "a wait ends when the timer is due";
    Application->ProcessMessages();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0] - t0, 128u);

    // Setting the value it already has does not restart the period.
    hb->advance(100);
    // The clock is at t0 + 228 here. The second event stays due at t0 + 256, which the next 28 ms
    // reach; had this call restarted the period, it would not come before t0 + 356.
    timer.SetEnabled(true);
    hb->advance(28);
    Application->ProcessMessages();
    EXPECT_EQ(fired.size(), 2u);

    // A long stall gives one event, not a backlog.
    hb->advance(5000);
    // Nearly 40 periods pass in 5000 ms. The second call is there to catch a further event left
    // waiting after the first.
    Application->ProcessMessages();
    Application->ProcessMessages();
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(LoopTest, NoTimerEventAfterSwitchingOffEvenIfOneWasQueued) {
    TTimer timer(nullptr);
    timer.SetInterval(128);
    int fired = 0;
    timer.OnTimer = [&](TObject*) { ++fired; };
    // This replaces the fixture's handler. The press is handled while the timer is already overdue
    // (200 ms against 128), so switching off has to cancel an event that is due as well as future
    // ones.
    form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { timer.SetEnabled(false); };
    hb->advance(200);
    hb->mouseDown(5, 5);  // queued ahead of the timer's event
    Application->ProcessMessages();
    EXPECT_EQ(fired, 0);
    hb->advance(1000);
    Application->ProcessMessages();
    EXPECT_EQ(fired, 0);
}

TEST_F(LoopTest, PaintErasesToBlackThenRunsTheHandler) {
    // White on the canvas makes the erase visible: if the background were not cleared before the
    // handler, it would read white at (250, 210). Starting seen as white makes the test fail too
    // when the handler does not run.
    form->Canvas().Brush.SetColor(clWhite);
    form->Canvas().FillRect(form->ClientRect());
    TColor seen = clWhite;
    form->OnPaint = [&](TObject*) {
        seen = form->Canvas().Pixel(250, 210);
        form->Canvas().Brush.SetColor(RGBColor(200, 0, 0));
        form->Canvas().FillRect(Rect(0, 0, 10, 10));
    };
    hb->expose();
    Application->ProcessMessages();
    EXPECT_EQ(seen, clBlack);
    EXPECT_EQ(Application->ScreenPixel(5, 5), RGBColor(200, 0, 0));
    // The far corner lies outside the 10 x 10 square the handler draws, so it shows that the erase
    // covers the client area to its last pixel.
    EXPECT_EQ(Application->ScreenPixel(499, 419), clBlack);
}

// A partial expose repaints its rectangle only; a whole repaint asked for
// before or after it in the same wait still repaints everything.
TEST_F(LoopTest, AnExposedPartIsRepaintedAloneUnlessTheWholeIsAskedFor) {
    struct Case {
        const char* name;
        bool invalidateBefore, invalidateAfter;
        bool wholeRepainted;
    };
    const Case cases[] = {
        {"part alone", false, false, false},
        {"whole, then part", true, false, true},
        {"part, then whole", false, true, true},
    };
    for (const Case& c : cases) {
        // The handler is taken off while the form is painted white and the result is sent to the
        // screen. Any pixel that is no longer white afterwards was touched by the repaint under
        // test.
        form->OnPaint = nullptr;
        form->Canvas().Brush.SetColor(clWhite);
        form->Canvas().FillRect(form->ClientRect());
        Application->ProcessMessages();
        int paints = 0;
        // The handler draws 0..100 without regard to what was exposed, so keeping the blue out of
        // the unexposed part is up to the clipping of the paint.
        form->OnPaint = [&](TObject*) {
            ++paints;
            form->Canvas().Brush.SetColor(RGBColor(0, 0, 200));
            form->Canvas().FillRect(Rect(0, 0, 100, 100));
        };
        if (c.invalidateBefore) form->Invalidate();
        hb->expose(Rect(50, 50, 150, 150));
        if (c.invalidateAfter) form->Invalidate();
        Application->ProcessMessages();
        // A whole repaint and a partial one waiting together are served by a single call of the
        // handler, in either order.
        EXPECT_EQ(paints, 1) << c.name;
        // The four points cover each combination: (60, 60) is in both the exposed part and the
        // blue square, (120, 120) in the exposed part alone, (10, 10) in the square alone and
        // (300, 300) in neither. The last two change only with a whole repaint.
        EXPECT_EQ(Application->ScreenPixel(60, 60), RGBColor(0, 0, 200)) << c.name << ": drawn inside";
        EXPECT_EQ(Application->ScreenPixel(120, 120), clBlack) << c.name << ": erased inside";
        EXPECT_EQ(Application->ScreenPixel(10, 10), c.wholeRepainted ? RGBColor(0, 0, 200) : clWhite) << c.name;
        EXPECT_EQ(Application->ScreenPixel(300, 300), c.wholeRepainted ? clBlack : clWhite) << c.name;
    }
}

TEST_F(LoopTest, VisiblePictureTakesTheMouseAndOnlyALeftClickFiresIt) {
    // The picture covers x and y from 100 up to but not including 150. Giving it the form as its
    // owner puts it on the window that gets the mouse events below.
    TImage image(form);
    image.Left = 100;
    image.Top = 100;
    image.Width = 50;
    image.Height = 50;
    auto pic = std::make_unique<TBitmap>();
    pic->SetSize(50, 50);
    pic->Canvas().Brush.SetColor(RGBColor(0, 255, 0));
    pic->Canvas().FillRect(Rect(0, 0, 50, 50));
    // The image takes over the bitmap here; pic is empty afterwards and must not be used to draw.
    image.SetPicture(std::move(pic));
    int clicks = 0;
    image.OnClick = [&](TObject*) { ++clicks; };
    Application->ProcessMessages();

    EXPECT_EQ(Application->ScreenPixel(120, 120), RGBColor(0, 255, 0)) << "painted over the window";
    hb->click(120, 120, mbRight);
    hb->click(120, 120, mbMiddle);
    hb->mouseMove(121, 121);
    Application->ProcessMessages();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(downs.empty()) << "the window sees no press inside the picture";
    EXPECT_TRUE(moves.empty());

    // The press starts on the picture, so it belongs to the picture even though the release comes
    // elsewhere: there is no click, and the window is not told of a press either, which the count
    // of one in downs further on confirms.
    hb->mouseDown(120, 120);
    hb->mouseUp(300, 300);  // released outside: no click
    // (149, 149) is the last pixel inside the picture, and (150, 150) below is the first one past
    // it, so the pair fixes the edge exactly.
    hb->click(149, 149);
    Application->ProcessMessages();
    EXPECT_EQ(clicks, 1);

    hb->click(150, 150);  // just outside
    Application->ProcessMessages();
    EXPECT_EQ(downs.size(), 1u);

    image.SetVisible(false);
    EXPECT_TRUE(Application->PaintPending()) << "hiding a picture asks for a repaint";
    // The same point that fired the picture before now reaches the window, so a hidden picture
    // takes no part in finding the target of a press.
    hb->click(120, 120);
    Application->ProcessMessages();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs.size(), 2u);
    EXPECT_EQ(Application->ScreenPixel(120, 120), clBlack);
}

TEST_F(LoopTest, LeftPressCapturesTheMouseUntilRelease) {
    hb->mouseMove(600, 10);  // outside, no button: not ours
    hb->mouseDown(10, 10);
    // With the button held, a position outside the client area is delivered as it is, negative x
    // included. A handler must not count on coordinates lying within the window.
    hb->mouseMove(-40, 500);
    hb->mouseUp(-40, 500);
    // The release ended the capture, so this move outside is dropped like the first one, leaving a
    // single entry in moves.
    hb->mouseMove(-50, 10);
    Application->ProcessMessages();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, -40);
}

TEST_F(LoopTest, ExceptionInAHandlerIsReportedAndTheLoopGoesOn) {
    int calls = 0;
    form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        // Only the first press throws. The second was queued before the error, so its arrival
        // shows that the rest of the queue survives a failing handler.
        if (++calls == 1) throw EInvalidOperation("boom");
    };
    hb->mouseDown(1, 1);
    hb->mouseDown(2, 2);
    Application->ProcessMessages();
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(hb->errors.size(), 1u);
    EXPECT_EQ(hb->errors[0].caption, "Morvane");
    EXPECT_EQ(hb->errors[0].text, "boom");

    // This is a plain standard exception, not one of the framework's own, and it comes from the
    // idle step rather than an event. Step must report it in the same way and return normally.
    Application->OnIdle = [](TObject*, bool&) { throw std::runtime_error("idle failed"); };
    Application->Step();
    ASSERT_EQ(hb->errors.size(), 2u);
    EXPECT_EQ(hb->errors[1].text, "idle failed");
}

TEST_F(LoopTest, CloseEndsTheLoop) {
    // The request has to be waiting before Run is entered, because Run comes back only when the
    // loop has ended.
    hb->requestClose();
    Application->Run();  // returns: the close was handled
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(hb->windowOpen);
}

// A file that can't be opened gives an empty vector, not an error, so the JPEG tests assert on the
// size or on the markers they found before they index into the bytes.
std::vector<std::uint8_t> readFile(const std::string& name) {
    std::ifstream in(std::string(MORVANE_ASSET_DIR) + "/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(Jpeg, DecoderErrorsBecomeExceptionsWithLibjpegsMessage) {
    std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'};
    TJPEGImage bad;
    try {
        bad.LoadFromMemory(junk.data(), junk.size());
        FAIL() << "no exception";
    } catch (const EJPEG& e) {
        EXPECT_NE(std::string(e.what()).find("Not a JPEG file"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(bad.Empty());

    // A damaged later scan is only found while decompressing, at the first draw.
    std::vector<std::uint8_t> jpg = readFile("Image1.jpg");
    ASSERT_GT(jpg.size(), 1000u);
    int sos = 0;
    std::size_t second = 0;
    // FF DA starts a scan. Inside coded image data an FF byte is followed by 00 or a restart
    // marker, so the pair does not turn up there by chance.
    for (std::size_t i = 0; i + 1 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xDA && ++sos == 2) second = i;
    ASSERT_GT(second, 0u);
    // From the marker, a scan header holds 2 bytes of marker, 2 of length, the component count at
    // +4, then 2 bytes for each component and the spectral start. With one component that start is
    // at 5 + 2 = 7; coefficients run from 0 to 63, so 70 is out of range.
    std::size_t ns = jpg[second + 4];
    jpg[second + 5 + 2 * ns] = 70;  // spectral start past 63
    TJPEGImage damaged;
    // Loading has to succeed and give the size although a later scan is broken; code that shows
    // pictures must expect EJPEG from the first decode too, not just from the load.
    ASSERT_NO_THROW(damaged.LoadFromMemory(jpg.data(), jpg.size()));
    EXPECT_EQ(damaged.Width(), 500);
    EXPECT_THROW(damaged.Decode(), EJPEG);
    EXPECT_FALSE(damaged.Decoded());
}

// A few hundred bytes can claim a picture of any size and any number of
// scans: both are refused before the work is done. A file cut short after its
// header shows as far as it goes, like any picture viewer shows it.
TEST(Jpeg, SizeAndScanLimitsAndAFileCutShort) {
    const std::vector<std::uint8_t> good = readFile("Image1.jpg");
    std::size_t sof = 0, lastSos = 0;
    for (std::size_t i = 0; i + 1 < good.size(); ++i) {
        // FF C2 is the frame header of a progressive JPEG, and the first one found is kept.
        // lastSos is overwritten at each scan, so it ends at the last.
        if (good[i] == 0xFF && good[i + 1] == 0xC2 && !sof) sof = i;
        if (good[i] == 0xFF && good[i + 1] == 0xDA) lastSos = i;
    }
    ASSERT_TRUE(sof && lastSos);
    // Height sits at +5 and width at +7 in the frame header, each with the high byte first: a
    // width of 2049 is written as 08 01. The copy is cut just before the last scan, so each size
    // is tried on a short file.
    auto sized = [&](int w, int h) {
        std::vector<std::uint8_t> b = good;
        b[sof + 5] = static_cast<std::uint8_t>(h >> 8);
        b[sof + 6] = static_cast<std::uint8_t>(h);
        b[sof + 7] = static_cast<std::uint8_t>(w >> 8);
        b[sof + 8] = static_cast<std::uint8_t>(w);
        b.resize(lastSos);  // the header and the early scans only
        return b;
    };
    // The limit holds for each side by itself and includes 2048: 2049 x 420 is refused though it
    // has far fewer pixels than 2048 x 2048, which loads.
    const struct {
        int w, h;
        bool loads;
    } sizes[] = {{16384, 16384, false}, {2049, 420, false}, {500, 2049, false}, {2048, 2048, true}, {500, 420, true}};
    for (const auto& c : sizes) {
        std::vector<std::uint8_t> b = sized(c.w, c.h);
        TJPEGImage jpeg;
        try {
            jpeg.LoadFromMemory(b.data(), b.size());
            EXPECT_TRUE(c.loads) << c.w << " x " << c.h;
        } catch (const EJPEG& e) {
            EXPECT_FALSE(c.loads) << c.w << " x " << c.h;
            EXPECT_NE(std::string(e.what()).find("is larger than 2048 x 2048"), std::string::npos) << e.what();
        }
    }

    // Cut after its first scans: the picture loads and shows what arrived.
    std::vector<std::uint8_t> cut = sized(500, 420);
    TJPEGImage partial;
    ASSERT_NO_THROW(partial.LoadFromMemory(cut.data(), cut.size()));
    ASSERT_NO_THROW(partial.Decode());
    TJPEGImage whole;
    whole.LoadFromMemory(good.data(), good.size());
    long near = 0;
    for (int y = 0; y < 420; y += 10)
        for (int x = 0; x < 500; x += 10) {
            TColor a = partial.Bitmap().Canvas().Pixel(x, y), b = whole.Bitmap().Canvas().Pixel(x, y);
            near += std::abs(int(a & 0xFF) - int(b & 0xFF)) < 40;
        }
    // Every tenth pixel in both directions gives 50 x 42 = 2100 samples; more than 1680 of them,
    // 80 percent, must differ by less than 40 in the low colour byte.
    EXPECT_GT(near, 50 * 42 * 8 / 10) << "most of the picture is already there";

    // The last scan repeated until there are 200: refused while decompressing.
    std::vector<std::uint8_t> many(good.begin(), good.end() - 2);
    std::vector<std::uint8_t> last(good.begin() + static_cast<long>(lastSos), good.end() - 2);
    // This adds 186 copies of the last scan, enough to pass the limit of 100 whatever the file
    // held before. Loading still succeeds, since the scans are counted while decoding.
    for (int i = 14; i < 200; ++i) many.insert(many.end(), last.begin(), last.end());
    many.insert(many.end(), {0xFF, 0xD9});
    TJPEGImage scans;
    ASSERT_NO_THROW(scans.LoadFromMemory(many.data(), many.size()));
    try {
        scans.Decode();
        ADD_FAILURE() << "200 scans decoded";
    } catch (const EJPEG& e) {
        EXPECT_NE(std::string(e.what()).find("more than 100 scans"), std::string::npos) << e.what();
    }
}

// BMP files that must be refused, each with what is wrong.
std::vector<std::uint8_t> goodBmp() {
    TBitmap b;
    b.SetSize(3, 2);
    // The saved file has 54 bytes of headers and two rows of 12 bytes, 78 in all. The offsets and
    // cuts in the test below rely on that layout.
    return b.SaveToBytes();
}

TEST(Bitmap, RefusesBadFilesAndKeepsItsImage) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;  // written at offset
        std::size_t truncateTo;           // 0: keep the length
    };
    // The offsets are header fields: 10 is where the pixels start, 14 the header size, 18 the
    // width, 26 the planes, 28 the bits per pixel and 30 the compression. For example, F0 FF 00 00
    // at 10 puts the pixels at byte 65520 of a 78-byte file.
    const Case cases[] = {
        {"no BM signature", 0, {'X', 'M'}, 0},
        {"cut inside the headers", 0, {}, 30},
        {"cut inside the pixels", 0, {}, 60},
        {"8 bits per pixel with no room for a palette", 28, {8, 0}, 0},
        {"run lengths on a 24-bit file", 30, {1, 0, 0, 0}, 0},
        {"JPEG inside", 30, {4, 0, 0, 0}, 0},
        {"2 bits per pixel", 28, {2, 0}, 0},
        {"unknown header size", 14, {20, 0, 0, 0}, 0},
        {"zero width", 18, {0, 0, 0, 0}, 0},
        {"enormous width", 18, {0xFF, 0xFF, 0xFF, 0x7F}, 0},
        {"pixels past the end", 10, {0xF0, 0xFF, 0, 0}, 0},
        {"two planes", 26, {2, 0}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = goodBmp();
        for (std::size_t i = 0; i < c.bytes.size(); ++i) bytes[c.offset + i] = c.bytes[i];
        if (c.truncateTo) bytes.resize(c.truncateTo);
        TBitmap b;
        // The bitmap gets an image of its own before the handler is attached, so this resize is
        // not counted. A refused load must leave that image in place and stay silent.
        b.SetSize(7, 7);
        int changes = 0;
        b.OnChange = [&](TObject*) { ++changes; };
        EXPECT_THROW(b.LoadFromMemory(bytes.data(), bytes.size()), EInvalidGraphic) << c.what;
        EXPECT_EQ(b.Width(), 7) << c.what;
        EXPECT_EQ(changes, 0) << c.what;
    }
}

TEST(Bitmap, RefusesBadPalettesAndRunLengths) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<std::uint32_t> two{0x0A141E, 0xC86432};
    // The run-length data reads as count and colour: 3 of colour 1, end of row (0, 0), 3 of colour
    // 0, end of picture (0, 1). It is valid as it stands, so the negative height patched in below
    // is the sole reason to refuse it.
    std::vector<std::uint8_t> topDownRle = bmpFile(3, 2, 8, 1, two, {3, 1, 0, 0, 3, 0, 0, 1});
    topDownRle[25] = 0xFF;  // height -2 (bytes 22..25 little-endian: 0xFFFFFFFE)
    topDownRle[22] = 0xFE;
    topDownRle[23] = topDownRle[24] = 0xFF;
    // A row jump, a few runs and the end: 19 bytes of pixels behind 16 colours.
    const std::vector<std::uint8_t> hugeRle =
        bmpFile(14858, 16141, 8, 1, std::vector<std::uint32_t>(16, 0x808080),
                {0, 2, 0xFF, 0xFF, 0xFF, 1, 0xFF, 2, 0xFF, 3, 0xFF, 4, 0xFF, 5, 0xFF, 6, 0, 1, 0});
    // In the first case index 2 is used with a palette of two colours, 0 and 1; the fourth byte is
    // row padding. In the second, three colours are given where one bit can tell two apart.
    const Case cases[] = {
        {"a pixel past the end of the palette", bmpFile(3, 1, 8, 0, two, {0, 1, 2, 0})},
        {"more colours than 1 bit can index", bmpFile(3, 1, 1, 0, {0, 1, 2}, {0, 0, 0, 0})},
        {"run lengths running off the data", bmpFile(3, 2, 8, 1, two, {3, 1, 0, 0, 3})},
        {"run lengths stored top row first", topDownRle},
        {"run lengths that claim 14858 x 16141 pixels in 137 bytes", hugeRle},
    };
    for (const Case& c : cases) {
        TBitmap b;
        EXPECT_THROW(b.LoadFromMemory(c.bytes.data(), c.bytes.size()), EInvalidGraphic) << c.what;
        EXPECT_TRUE(b.Empty()) << c.what;
    }
}

TEST(Bitmap, ReadsEveryDepthIntoTheCanvasFormat) {
    // The same 3 x 2 picture in each form: top row A B A, bottom row B B A.
    const TColor A = RGBColor(10, 20, 30), B = RGBColor(200, 100, 50);
    const std::vector<std::uint32_t> ab{0x0A141E, 0xC86432};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Files store the bottom row first, so each list starts with B B A. With A as 0 and B as 1,
    // that is bits 110 = 0xC0 for 1 bit and 0x11, 0x00 for 4 bits. In the 4-bit runs, 3, 0x01
    // alternates the two halves and gives A B A. The 32-bit form stores blue, green, red and a
    // spare byte.
    const Case cases[] = {
        {"1 bit", bmpFile(3, 2, 1, 0, ab, {0xC0, 0, 0, 0, 0x40, 0, 0, 0})},
        {"4 bits", bmpFile(3, 2, 4, 0, ab, {0x11, 0x00, 0, 0, 0x01, 0x00, 0, 0})},
        {"8 bits", bmpFile(3, 2, 8, 0, ab, {1, 1, 0, 0, 0, 1, 0, 0})},
        {"8-bit run lengths", bmpFile(3, 2, 8, 1, ab, {2, 1, 1, 0, 0, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1})},
        {"4-bit run lengths", bmpFile(3, 2, 4, 2, ab, {2, 0x11, 1, 0x00, 0, 0, 3, 0x01, 0, 1})},
        {"32 bits", bmpFile(3, 2, 32, 0, {}, {50, 100, 200, 0, 50, 100, 200, 0, 30, 20, 10, 0,  //
                                              30, 20,  10,  0, 50, 100, 200, 0, 30, 20, 10, 0})},
    };
    for (const Case& c : cases) {
        TBitmap b;
        int changes = 0;
        b.OnChange = [&](TObject*) { ++changes; };
        ASSERT_NO_THROW(b.LoadFromMemory(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(changes, 1) << c.what;
        ASSERT_EQ(b.Width(), 3) << c.what;
        ASSERT_EQ(b.Height(), 2) << c.what;
        const TColor want[2][3] = {{A, B, A}, {B, B, A}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(b.Canvas().Pixel(x, y), want[y][x]) << c.what << " at " << x << "," << y;
        // The flag follows the depth of the file, not the number of colours: the other forms hold
        // the same two colours and are not monochrome.
        EXPECT_EQ(b.Monochrome(), std::string(c.what) == "1 bit") << c.what;
    }
}

TEST(Bitmap, ReadsBottomUpAndTopDownRowsAndNotifiesOnce) {
    TBitmap src;
    src.SetSize(3, 2);
    // The two marked pixels sit in different rows and columns, so rows read in the wrong order
    // would move both of them.
    src.Canvas().SetPixel(0, 0, RGBColor(10, 20, 30));
    src.Canvas().SetPixel(2, 1, RGBColor(200, 100, 50));
    std::vector<std::uint8_t> bytes = src.SaveToBytes();
    EXPECT_EQ(bytes.size(), 54u + 12u * 2) << "rows padded to 4 bytes";
    TBitmap b;
    int changes = 0;
    b.OnChange = [&](TObject*) { ++changes; };
    b.LoadFromMemory(bytes.data(), bytes.size());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(b.Canvas().Pixel(0, 0), RGBColor(10, 20, 30));
    EXPECT_EQ(b.Canvas().Pixel(2, 1), RGBColor(200, 100, 50));
    EXPECT_EQ(b.TransparentColor(), clBlack) << "bottom-left pixel";

    // The same picture stored top row first (negative height).
    std::vector<std::uint8_t> td = bytes;
    std::int32_t h = -2;
    std::memcpy(&td[22], &h, 4);
    // Bytes 54 to 65 are one row and 66 to 77 the other. Swapping them while the height at offset
    // 22 becomes -2 describes the same picture, so the pixels must read back unchanged.
    std::swap_ranges(td.begin() + 54, td.begin() + 66, td.begin() + 66);
    TBitmap t;
    t.LoadFromMemory(td.data(), td.size());
    EXPECT_EQ(t.Canvas().Pixel(2, 1), RGBColor(200, 100, 50));

    b.LoadFromMemory(nullptr, 0);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(changes, 1) << "loading nothing empties without a notification";
}

TEST(Icon, ReadsTheWindowIconAndRefusesDamagedOnes) {
    std::vector<std::uint8_t> ico = readFile("MAINICON.ico");
    platform::DecodedIcon icon = platform::decodeIcon(ico.data(), ico.size());
    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
    EXPECT_EQ(icon.bitCount, 4);
    int opaque = 0;
    for (std::uint32_t p : icon.argb) opaque += (p >> 24) == 0xFF;
    EXPECT_GT(opaque, 100) << "the emblem is drawn";
    EXPECT_LT(opaque, 1024) << "with a transparent surround";
    // Five bytes end inside the file's 6-byte opening header, and the last cut drops just the
    // final ten bytes, so damage at the very end must be noticed as well.
    for (std::size_t cut : {std::size_t{5}, std::size_t{30}, ico.size() - 10}) {
        EXPECT_THROW(platform::decodeIcon(ico.data(), cut), EInvalidGraphic) << "cut at " << cut;
    }
}

class FormCreation : public GameFixture {};

TEST_F(FormCreation, StartsZeroedWithTheTimerRunningAndTheWindowSetUp) {
    TForm1& f = F();
    EXPECT_EQ(f.Stage, 0);
    EXPECT_FALSE(f.BallCatchable);
    for (std::int32_t v : {f.Lives, f.BallX, f.BallY, f.BallDX, f.BallDY, f.BarX, f.AnimFrame, f.RepaintCounter,
                           f.DescentCounter, f.DescentInterval, f.MouseX, f.Launched, f.DifficultyBase})
        EXPECT_EQ(v, 0);
    for (const auto& row : f.Cells)
        for (std::int32_t c : row) EXPECT_EQ(c, 0);
    EXPECT_EQ(GameMode, 0);
    EXPECT_EQ(MenuFrame, 0);
    // Of the globals checked here, these are the two that do not start at zero: the menu's frame
    // step is 1 and the grid's top lies above the window.
    EXPECT_EQ(MenuFrameStep, 1);
    EXPECT_EQ(GridTop, -370);
    EXPECT_EQ(LastTick, 0u);
    EXPECT_EQ(RandomState, 0u);
    EXPECT_FALSE(Application->OnIdle);
    EXPECT_TRUE(f.Timer1->Enabled());
    EXPECT_EQ(f.Timer1->Interval(), 128u);

    EXPECT_TRUE(hb->windowOpen);
    EXPECT_EQ(hb->window.caption, "Morvane");
    EXPECT_EQ(hb->window.left, 192);
    EXPECT_EQ(hb->window.top, 106);
    EXPECT_EQ(hb->window.clientWidth, 500);
    EXPECT_EQ(hb->window.clientHeight, 420);
    EXPECT_EQ(hb->icon.size(), 32u * 32u);
}

TEST_F(FormCreation, WindowIsBlackUntilTheFirstTimerEvent) {
    // This stops 1 ms short of the 128 ms timer interval; the 2 ms that follow carry the clock
    // past it.
    runFor(127);
    EXPECT_TRUE(regionIs(0, 0, 500, 420, clBlack));
    runFor(2);
    EXPECT_FALSE(regionIs(175, 100, 325, 140, clBlack)) << "the buttons appear with the first timer event";
}

}  // namespace

namespace {

TEST(DirtyRegion, OverlappingOrEdgeSharingPiecesBecomeOneBox) {
    struct Case {
        const char* what;
        std::vector<TRect> added;
        std::vector<TRect> expected;
    };
    // Boxes include their left and top edges and exclude the right and bottom ones. The ball's two
    // boxes overlap and give left 100, top 197, right 113, bottom 212. The bridge touches both
    // earlier boxes, so adding one piece can join several that were apart.
    const Case cases[] = {
        {"the ball's erase and redraw", {{100, 200, 112, 212}, {103, 197, 113, 207}}, {{100, 197, 113, 212}}},
        {"far apart", {{0, 0, 10, 10}, {50, 50, 60, 60}}, {{0, 0, 10, 10}, {50, 50, 60, 60}}},
        {"side by side", {{0, 0, 50, 50}, {50, 0, 100, 50}}, {{0, 0, 100, 50}}},
        {"corners touching only", {{0, 0, 10, 10}, {10, 10, 20, 20}}, {{0, 0, 10, 10}, {10, 10, 20, 20}}},
        {"a bridge joins two", {{0, 0, 10, 10}, {30, 0, 40, 10}, {5, 5, 35, 8}}, {{0, 0, 40, 10}}},
        {"inside another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, {{0, 0, 100, 100}}},
        {"empty ignored", {{5, 5, 5, 9}, {0, 0, 3, 3}}, {{0, 0, 3, 3}}},
    };
    for (const Case& c : cases) {
        TDirtyRegion region;
        for (const TRect& r : c.added) region.Add(r);
        ASSERT_EQ(region.Count(), static_cast<int>(c.expected.size())) << c.what;
        // The expected boxes are looked for in any order, since merging may change where a piece
        // is kept.
        for (const TRect& e : c.expected) {
            bool found = false;
            for (int i = 0; i < region.Count(); ++i) {
                const TRect& r = region.At(i);
                found |= r.Left == e.Left && r.Top == e.Top && r.Right == e.Right && r.Bottom == e.Bottom;
            }
            EXPECT_TRUE(found) << c.what << ": (" << e.Left << ", " << e.Top << ", " << e.Right << ", " << e.Bottom
                               << ") missing";
        }
    }
    // More pieces than it tracks: one box around them all.
    TDirtyRegion many;
    // One box more than the limit is added, each 5 wide and starting 20 after the last, so none
    // touch and the joining comes from running out of room. The last box ends at MaxRects * 20 +
    // 5, the right edge expected below.
    for (int i = 0; i <= TDirtyRegion::MaxRects; ++i) many.Add(TRect{i * 20, 0, i * 20 + 5, 5});
    ASSERT_EQ(many.Count(), 1);
    EXPECT_EQ(many.At(0).Right, TDirtyRegion::MaxRects * 20 + 5);
}

class Present : public GameFixture {};

TEST_F(Present, ATickInFlightSendsOnlyTheBallAndTheBar) {
    TForm1& f = F();
    // With the timer off, no event of its own can draw during the measurement; the single tick
    // below is the whole of the work.
    f.Timer1->SetEnabled(false);
    f.DifficultyBase = 0;
    f.Stage = 1;
    f.Lives = 2;
    GameMode = 1;
    GridTop = GridStartTop;
    f.LoadStage();
    f.NewBall();
    f.Launched = 1;
    // The ball is placed after NewBall so that its position and speed are the ones given here, in
    // free flight and away from the bar.
    placeBall(250, 300, 3, -3);
    f.BarX = 0;
    f.MouseX = 100;  // the bar follows, 12 pixels right
    // What loading the stage drew goes out before the counters are read, or it would be added to
    // the tick's share.
    Application->ProcessMessages();
    int presents = hb->presents;
    long long pixels = hb->presentedPixels;
    tick();
    Application->ProcessMessages();
    EXPECT_EQ(hb->presents - presents, 1);
    // The ball's 12 x 12 erase with its 10 x 10 picture 3 pixels up and right
    // (13 x 15), and the bar's old and new place 12 pixels apart.
    EXPECT_EQ(hb->presentedPixels - pixels, 13 * 15 + (BarWidth + 12) * BarHeight);
    // Counting pixels alone would miss a piece that was drawn but not sent. Comparing the screen
    // with the full picture shows that the small update was also enough.
    EXPECT_EQ(hb->screen, Application->ComposedScreen());
}

}  // namespace

// Pauses, the end of a game, and dismissing the result picture.
#include "game/Form1.h"
#include "platform/SystemCalls.h"

void TForm1::Delay(std::int32_t Wait) {
    // Elapsed time as an unsigned difference, so a pause lasts its length even
    // when the tick counter passes 2^31 or wraps during it.
    const std::uint32_t start = GetTickCount();
    const std::uint32_t length = Wait > 0 ? static_cast<std::uint32_t>(Wait) : 0;
    for (;;) {
        Application->ProcessMessages();
        if (GetTickCount() - start > length) return;
        // Nothing to do until a message comes or the pause is over.
        Application->WaitMessage(start + length + 1);
    }
}

void TForm1::EndGame() {
    GameMode = 2;
    Delay(1000);
    TImage* picture;
    if (Stage == 1) {
        picture = Image1.get();
    } else if (Stage == 2) {
        picture = Image2.get();
    } else if (Stage == 3) {
        picture = Image3.get();
    } else if (DifficultyBase == 0) {
        picture = Image4.get();
    } else if (DifficultyBase == 3) {
        picture = Image5.get();
    } else {
        picture = Image6.get();
    }
    picture->SetVisible(true);
    (Stage == 4 ? Wave_fin : Wave_over)->Play();
    Stage = 0;
    EraseRect(0, 0, ClientWidth(), ClientHeight());
}

void TForm1::ImageClick(TImage* Image) {
    Image->SetVisible(false);
    GameMode = 0;
    Timer1->SetEnabled(true);
}

void TForm1::Image1Click(TObject*) { ImageClick(Image1.get()); }
void TForm1::Image2Click(TObject*) { ImageClick(Image2.get()); }
void TForm1::Image3Click(TObject*) { ImageClick(Image3.get()); }
void TForm1::Image4Click(TObject*) { ImageClick(Image4.get()); }
void TForm1::Image5Click(TObject*) { ImageClick(Image5.get()); }
void TForm1::Image6Click(TObject*) { ImageClick(Image6.get()); }

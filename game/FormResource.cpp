/*
 * Fills the main window's components from named assets, in a fixed order, and hooks up their click
 * and timer handlers. Each load asks the replaceable asset source for its bytes, then hands them
 * to the JPEG, bitmap, wave or icon reader. Failures on the way come out as an EReadError that
 * names the component and property. The components must already exist when LoadFormResource is
 * called, because it dereferences them without creating any.
 */
#include "game/FormResource.h"

#include <cstring>

#include "assets/Embedded.h"
#include "game/Form1.h"
#include "platform/Exceptions.h"
#include "platform/Icon.h"

// Returns a reference to one function-local object, so assigning to the result replaces the source
// for all later loads. The default looks the name up among the embedded assets and leaves found
// false when there is no match.
AssetSource& FormAssetSource() {
    static AssetSource source = [](const std::string& name) {
        AssetBytes b;
        if (const EmbeddedAsset* a = FindEmbeddedAsset(name.c_str())) {
            b.data = a->data;
            b.size = a->size;
            b.found = true;
        }
        return b;
    };
    return source;
}

namespace {

// The result only points at the source's bytes, which therefore have to stay valid while the
// caller decodes them.
AssetBytes fileOf(const std::string& name) {
    AssetBytes b = FormAssetSource()(name);
    if (!b.found) throw EReadError("the asset " + name + " is missing");
    return b;
}

// Runs one property load, naming the property if it fails.
template <class F>
void property(const char* component, const char* name, F&& load) {
    try {
        load();
    } catch (const std::exception& e) {
        // The inner message is kept as a suffix, for example "Error reading Image1.Picture.Data:
        // the asset Image1.jpg is missing".
        throw EReadError(std::string("Error reading ") + component + "." + name + ": " + e.what());
    }
}

void loadImage(TImage& image, const char* component, const char* file, TNotifyEvent onClick) {
    image.Left = 0;
    image.Top = 0;
    image.Width = 500;
    image.Height = 420;
    property(component, "Picture.Data", [&] {
        AssetBytes b = fileOf(file);
        auto jpeg = std::make_unique<TJPEGImage>();
        jpeg->LoadFromMemory(b.data, b.size);
        image.SetPicture(std::move(jpeg));
    });
    // Stays hidden until EndGame picks it as the result picture. Its click handler then hides it
    // again and returns to the menu.
    image.SetVisible(false);
    image.OnClick = std::move(onClick);
}

void loadStrip(TBitmapList& strip, const char* component, const char* file, int numImages, bool transparent,
               int width) {
    property(component, "Bitmap.Data", [&] {
        AssetBytes b = fileOf(file);
        strip.Bitmap()->LoadFromMemory(b.data, b.size);
    });
    // Set after the bitmap is in, because the number of frames a strip can keep depends on the
    // bitmap's size. The check below reads that number back.
    strip.SetNumImages(numImages);
    strip.SetTransparent(transparent);
    strip.SetWidth(width);
    // A strip too narrow keeps fewer frames than asked; the game would then
    // fail at every draw of a missing one, so refuse it here instead.
    if (strip.NumImages() < numImages)
        throw EReadError(std::string("Error reading ") + component + ".NumImages: the bitmap of " +
                         std::to_string(strip.Bitmap()->Width()) + " x " + std::to_string(strip.Height()) +
                         " pixels holds " + std::to_string(strip.NumImages()) + " of the " + std::to_string(numImages) +
                         " frames the game draws");
}

void loadWave(TWavePlayer& player, const char* component, const char* file) {
    property(component, "Wave.Data", [&] {
        AssetBytes b = fileOf(file);
        TConstMemoryStream stream(b.data, b.size);
        player.Wave()->LoadFromStream(stream);
    });
}

}  // namespace

void LoadFormResource(TForm1& f) {
    // The handlers keep a plain pointer to the window. The window owns the components that hold
    // them, so the pointer lasts as long as they do.
    TForm1* self = &f;
    loadImage(*f.Image1, "Image1", "Image1.jpg", [self](TObject* s) { self->Image1Click(s); });
    loadImage(*f.Image2, "Image2", "Image2.jpg", [self](TObject* s) { self->Image2Click(s); });
    loadImage(*f.Image3, "Image3", "Image3.jpg", [self](TObject* s) { self->Image3Click(s); });
    loadImage(*f.Image4, "Image4", "Image4.jpg", [self](TObject* s) { self->Image4Click(s); });
    loadImage(*f.Image5, "Image5", "Image5.jpg", [self](TObject* s) { self->Image5Click(s); });
    loadImage(*f.Image6, "Image6", "Image6.jpg", [self](TObject* s) { self->Image6Click(s); });
    loadStrip(*f.BitmapList1, "BitmapList1", "BitmapList1.bmp", 21, false, 50);
    loadStrip(*f.BitmapList2, "BitmapList2", "BitmapList2.bmp", 1, false, 1000);
    // In milliseconds. Timer1Timer's frame number goes up to 5 and back with 0 held twice, 11
    // events in all, so the menu pulses about every 1.4 seconds.
    f.Timer1->SetInterval(128);
    f.Timer1->OnTimer = [self](TObject* s) { self->Timer1Timer(s); };
    loadWave(*f.Wave_bar, "Wave_bar", "Wave_bar.wav");
    loadWave(*f.Wave_hit, "Wave_hit", "Wave_hit.wav");
    loadWave(*f.Wave_over, "Wave_over", "Wave_over.wav");
    loadWave(*f.Wave_fin, "Wave_fin", "Wave_fin.wav");
    loadWave(*f.Wave_clear, "Wave_clear", "Wave_clear.wav");
    loadStrip(*f.Bitmap_ball, "Bitmap_ball", "Bitmap_ball.bmp", 1, false, 10);
    loadStrip(*f.Bitmap_bar, "Bitmap_bar", "Bitmap_bar.bmp", 1, false, 132);
    // Six frames each, because the menu draws frames 0 to 5.
    loadStrip(*f.click_E, "click_E", "click_E.bmp", 6, false, 150);
    loadStrip(*f.click_N, "click_N", "click_N.bmp", 6, false, 150);
    loadStrip(*f.click_H, "click_H", "click_H.bmp", 6, false, 150);
    // Three frames, to match the RandomBelow(3) that picks one in StepGame.
    loadStrip(*f.Bitmap_hit, "Bitmap_hit", "Bitmap_hit.bmp", 3, false, 50);
    property("Form1", "Icon", [&] {
        AssetBytes b = fileOf("MAINICON.ico");
        platform::DecodedIcon icon = platform::decodeIcon(b.data, b.size);
        f.SetIcon(std::move(icon.argb), icon.width, icon.height);
    });
}

#include "sound/WavePlay.h"

#include "platform/Exceptions.h"
#include "platform/SystemCalls.h"
#include "platform/WaveMemory.h"

TWaveData::TWaveData() : FData(std::make_unique<TMemoryStream>()) {}

TWaveData::~TWaveData() { release(); }

// The sound output may still be reading these bytes.
void TWaveData::release() { platform::waveMemoryGone(FData->Memory()); }

void TWaveData::Assign(TPersistent* Source) {
    if (auto* other = dynamic_cast<TWaveData*>(Source)) {
        // Emptying the data before copying it would copy nothing and lose the
        // sound (and pull it from under a playing wave): the copy of itself is
        // already there.
        if (other == this) return;
        TMemoryStream copy;
        other->SaveToStream(copy);
        LoadFromStream(copy);
        return;
    }
    throw EConvertError(std::string("Cannot assign a ") + (Source ? "different object" : "nil") + " to a TWaveData");
}

void TWaveData::LoadFromStream(TStream& Stream) {
    release();
    FData->SetSize(0);
    FData->CopyFrom(Stream, 0);
    FData->SetPosition(0);
    platform::waveMemorySet(FData->Memory(), FData->Size());
    if (OnChange) OnChange(this);
}

void TWaveData::SaveToStream(TStream& Stream) const {
    if (FData->Size()) Stream.WriteBuffer(FData->Memory(), FData->Size());
}

TWavePlayer::TWavePlayer(TComponent* Owner) : TComponent(Owner), FWave(std::make_unique<TWaveData>()) {}

TWavePlayer::~TWavePlayer() = default;

void TWavePlayer::Play() { sndPlaySound(FWave->Memory(), FWave->Size(), SND_ASYNC | SND_NODEFAULT | SND_MEMORY); }

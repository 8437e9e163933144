#pragma once
// A sound held in memory as a complete WAV file image, played in the background.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Classes.h"

class TWaveData : public TPersistent {
public:
    TWaveData();
    ~TWaveData() override;
    // Copies another TWaveData's bytes; anything else raises EConvertError.
    void Assign(TPersistent* Source) override;
    // Replaces the data with the whole of Stream, from its first byte.
    void LoadFromStream(TStream& Stream);
    // Writes all the data at Stream's current position.
    void SaveToStream(TStream& Stream) const;
    // Null while empty.
    const std::uint8_t* Memory() const { return FData->Memory(); }
    std::size_t Size() const { return FData->Size(); }
    TNotifyEvent OnChange;

private:
    void release();
    std::unique_ptr<TMemoryStream> FData;
};

class TWavePlayer : public TComponent {
public:
    explicit TWavePlayer(TComponent* Owner);
    ~TWavePlayer() override;
    TWaveData* Wave() const { return FWave.get(); }
    void SetWave(TPersistent* Value) { FWave->Assign(Value); }
    // Starts the sound and returns at once; it cuts off any sound playing.
    // An empty wave stops the sound playing.
    void Play();

private:
    std::unique_ptr<TWaveData> FWave;
};

// GIF frames through the GDI+ flat API: the frame count along the time
// dimension, the frame delays (property 0x5100, hundredths of a second), and
// each frame copied into a premultiplied 32-bit surface.
#include "runtime/win/Handles.h"
#include "ui/controls/QuorGif.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "ui/core/Dpi.h"
#include "ui/core/Image.h"
#include "ui/core/PixelOps.h"
#include "ui/core/Surface.h"

extern "C" {
// These declarations stand in for the GDI+ headers, so field order, field types and calling
// convention must match what the library expects.
struct FendrelGifRect {
    INT X;
    INT Y;
    INT Width;
    INT Height;
};
struct FendrelGifBitmapData {
    UINT Width;
    UINT Height;
    INT Stride;
    INT PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
};
struct FendrelGifPropertyItem {
    ULONG id;
    ULONG length;
    WORD type;
    void* value;
};
int WINAPI GdipCreateBitmapFromStream(IStream* stream, void** bitmap);
int WINAPI GdipDisposeImage(void* image);
int WINAPI GdipGetImageWidth(void* image, UINT* width);
int WINAPI GdipGetImageHeight(void* image, UINT* height);
int WINAPI GdipImageGetFrameCount(void* image, const GUID* dimension, UINT* count);
int WINAPI GdipImageSelectActiveFrame(void* image, const GUID* dimension, UINT index);
int WINAPI GdipGetPropertyItemSize(void* image, ULONG id, UINT* size);
int WINAPI GdipGetPropertyItem(void* image, ULONG id, UINT size, FendrelGifPropertyItem* item);
int WINAPI GdipBitmapLockBits(void* bitmap, const FendrelGifRect* rect, UINT flags, INT format,
                              FendrelGifBitmapData* data);
int WINAPI GdipBitmapUnlockBits(void* bitmap, FendrelGifBitmapData* data);
}

namespace QuorUI {

namespace {

constexpr GUID kTimeDimension = {0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
constexpr ULONG kFrameDelayProperty = 0x5100;
// Straight alpha in four bytes a pixel, which is why each copied frame is premultiplied before it
// is kept.
constexpr INT kFormat32bppARGB = 0x0026200A;
constexpr UINT kLockRead = 1;
constexpr UINT kLockUserBuffer = 4;

struct GpDisposer {
    void operator()(void* image) const { GdipDisposeImage(image); }
};

// Returns exactly count delays. Those the image does not supply stay 0, which GifFrames replaces
// by its fallback delay.
std::vector<unsigned> ReadDelays(void* image, UINT count) {
    std::vector<unsigned> delays(count, 0);
    UINT size = 0;
    if (GdipGetPropertyItemSize(image, kFrameDelayProperty, &size) != 0 || size < sizeof(FendrelGifPropertyItem)) {
        return delays;
    }
    // The property is a header followed by its data, and the value pointer leads into this same
    // buffer, so the buffer must outlive the reads below.
    std::vector<std::uint8_t> buffer(size);
    auto* item = reinterpret_cast<FendrelGifPropertyItem*>(buffer.data());
    if (GdipGetPropertyItem(image, kFrameDelayProperty, size, item) != 0 || item->value == nullptr) return delays;
    // The length is in bytes: 12 bytes hold three delays. The loop stops at the smaller of this
    // and the frame count.
    const std::size_t available = item->length / sizeof(std::uint32_t);
    for (std::size_t i = 0; i < count && i < available; ++i) {
        std::uint32_t value = 0;
        std::memcpy(&value, static_cast<const std::uint8_t*>(item->value) + i * sizeof(value), sizeof(value));
        delays[i] = value;
    }
    return delays;
}

}  // namespace

struct CQuorGif::Decoded {
    std::vector<std::unique_ptr<UISurface>> frames;
};

bool CQuorGif::Decode(const std::vector<std::uint8_t>& bytes, std::vector<unsigned>& delays) {
    if (bytes.empty() || !StartImageDecoder()) return false;

    sys::win::GlobalMemory block(GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!block) return false;
    if (void* p = GlobalLock(block.Get())) {
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(block.Get());
    }
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(block.Get(), TRUE, &stream))) return false;
    static_cast<void>(block.Release());  // the stream frees it
    void* raw = nullptr;
    const int status = GdipCreateBitmapFromStream(stream, &raw);
    std::unique_ptr<void, GpDisposer> image(status == 0 ? raw : nullptr);
    if (!image) {
        stream->Release();
        return false;
    }
    UINT count = 0;
    GdipImageGetFrameCount(image.get(), &kTimeDimension, &count);
    count = std::max<UINT>(count, 1);
    UINT width = 0;
    UINT height = 0;
    GdipGetImageWidth(image.get(), &width);
    GdipGetImageHeight(image.get(), &height);
    auto decoded = std::make_unique<Decoded>();
    for (UINT i = 0; i < count; ++i) {
        GdipImageSelectActiveFrame(image.get(), &kTimeDimension, i);
        auto frame = std::make_unique<UISurface>();
        if (!frame->Create(static_cast<int>(width), static_cast<int>(height))) break;
        FendrelGifRect rect{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
        FendrelGifBitmapData data{width, height, static_cast<INT>(width * 4), kFormat32bppARGB, frame->Pixels(), 0};
        if (GdipBitmapLockBits(image.get(), &rect, kLockRead | kLockUserBuffer, kFormat32bppARGB, &data) != 0) break;
        GdipBitmapUnlockBits(image.get(), &data);
        Premultiply(std::span<std::uint32_t>(frame->Pixels(), static_cast<std::size_t>(width) * height));
        decoded->frames.push_back(std::move(frame));
    }
    delays = ReadDelays(image.get(), count);
    image.reset();
    stream->Release();
    if (decoded->frames.empty()) return false;
    delays.resize(decoded->frames.size());
    decoded_ = std::move(decoded);
    return true;
}

UISize CQuorGif::ImageSize() const {
    if (!decoded_ || decoded_->frames.empty()) return {0, 0};
    return {decoded_->frames.front()->Width(), decoded_->frames.front()->Height()};
}

void CQuorGif::Paint(UISurface& target, const UIRect& update) {
    CQuorUIBase::Paint(target, update);
    if (!IsVisible()) return;
    LoadIfShown();
    if (!decoded_ || decoded_->frames.empty()) return;
    const UISurface& frame = *decoded_->frames[std::min(frames_.Current(), decoded_->frames.size() - 1)];
    // The parent's surface holds its children at their offsets from it;
    // children of the root draw straight in client coordinates.
    UIRect at = GetRect();
    const CQuorUIBase* parent = GetParent();
    UIPoint shift{0, 0};
    if (parent && parent->GetParent()) shift = {-parent->GetRect().left, -parent->GetRect().top};
    at = at.Offset(shift.x, shift.y);
    // Frames drawn at another scale than the DPI's are brought to its size.
    const int percent = percent_;
    const int width = ScaleToDpi((frame.Width() * 100 + percent / 2) / percent, GetDpi());
    const int height = ScaleToDpi((frame.Height() * 100 + percent / 2) / percent, GetDpi());
    const UIRect dest = UIRect::FromSize(at.left, at.top, width, height);
    UIRect clip = Intersect(update.Offset(shift.x, shift.y), at);
    if (clip.IsEmpty()) return;
    target.SetClipRect(clip);
    PixelBlend blend;
    blend.perPixel = true;
    target.DrawPixels(dest, frame, {0, 0, frame.Width(), frame.Height()}, blend);
    target.ClearClip();
}

}  // namespace QuorUI

// Skin image decoding through the GDI+ flat API, declared here because the
// C++ wrapper headers do not build with NOMINMAX and the import libraries of
// some tool chains lack parts of them.
#include "runtime/win/Handles.h"
#include "ui/core/Image.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <memory>
#include <span>

#include "ui/core/Dpi.h"
#include "ui/core/DrawLayout.h"
#include "ui/core/PixelOps.h"

extern "C" {
// These structures and prototypes stand in for the GDI+ headers, so field order, field sizes and
// the calling convention must match the flat API exactly. The int results are status codes, with 0
// for success.
struct FendrelGdiplusStartupInput {
    UINT32 GdiplusVersion;
    void* DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
};
struct FendrelGpRect {
    INT X;
    INT Y;
    INT Width;
    INT Height;
};
struct FendrelGpBitmapData {
    UINT Width;
    UINT Height;
    INT Stride;
    INT PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
};
int WINAPI GdiplusStartup(ULONG_PTR* token, const FendrelGdiplusStartupInput* input, void* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);
int WINAPI GdipCreateBitmapFromStream(IStream* stream, void** bitmap);
int WINAPI GdipCreateBitmapFromFile(const WCHAR* file, void** bitmap);
int WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, INT format, BYTE* scan0, void** bitmap);
int WINAPI GdipDisposeImage(void* image);
int WINAPI GdipGetImageWidth(void* image, UINT* width);
int WINAPI GdipGetImageHeight(void* image, UINT* height);
int WINAPI GdipGetImagePixelFormat(void* image, INT* format);
int WINAPI GdipBitmapLockBits(void* bitmap, const FendrelGpRect* rect, UINT flags, INT format,
                              FendrelGpBitmapData* data);
int WINAPI GdipBitmapUnlockBits(void* bitmap, FendrelGpBitmapData* data);
int WINAPI GdipSaveImageToStream(void* image, IStream* stream, const CLSID* encoder, const void* params);
int WINAPI GdipSaveImageToFile(void* image, const WCHAR* file, const CLSID* encoder, const void* params);
}

namespace QuorUI {

namespace {

constexpr INT kFormat32bppRGB = 0x00022009;
constexpr INT kFormat32bppARGB = 0x0026200A;
constexpr INT kFormatAlphaFlag = 0x00040000;
constexpr INT kFormatPremultipliedFlag = 0x00080000;
constexpr UINT kLockRead = 1;
// Makes LockBits write into the caller's buffer instead of one GDI+ allocates.
constexpr UINT kLockUserBuffer = 4;
constexpr CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
constexpr CLSID kBmpEncoder = {0x557cf400, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
constexpr unsigned char kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// GDI+ is started once, on first use, and shut down at exit.
class GdiplusSession {
public:
    GdiplusSession() {
        // Interface version 1, no debug callback, with the background thread and external codecs
        // left on. With the background thread on, the output argument may be null.
        FendrelGdiplusStartupInput input{1, nullptr, FALSE, FALSE};
        ok_ = GdiplusStartup(&token_, &input, nullptr) == 0;
    }
    ~GdiplusSession() {
        // A token exists only after a successful start, so a failed one has nothing to shut down.
        if (ok_) GdiplusShutdown(token_);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool Ok() const { return ok_; }

private:
    ULONG_PTR token_ = 0;
    bool ok_ = false;
};

bool EnsureGdiplus() {
    // A local static is initialised once even when threads race: a thread that arrives while the
    // warm-up is starting GDI+ waits here. A failed start is remembered and not tried again.
    static GdiplusSession session;
    return session.Ok();
}

struct GpImageDeleter {
    void operator()(void* image) const { GdipDisposeImage(image); }
};
using GpImage = std::unique_ptr<void, GpImageDeleter>;

struct ComRelease {
    void operator()(IUnknown* p) const { p->Release(); }
};
using StreamPtr = std::unique_ptr<IStream, ComRelease>;

// A stream over a private copy of the bytes.
StreamPtr MemoryStream(const void* data, size_t size) {
    // The block must be movable, as CreateStreamOnHGlobal requires, so its address is valid only
    // between the lock and the unlock.
    sys::win::GlobalMemory block(GlobalAlloc(GMEM_MOVEABLE, size));
    if (!block) return nullptr;
    if (void* p = GlobalLock(block.Get())) {
        std::memcpy(p, data, size);
        GlobalUnlock(block.Get());
    }
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, but only on success; until then the wrapper still owns
    // it.
    if (FAILED(CreateStreamOnHGlobal(block.Get(), TRUE, &stream))) return nullptr;
    static_cast<void>(block.Release());  // the stream frees it
    return StreamPtr(stream);
}

bool EndsWithPng(const std::wstring& name) {
    if (name.size() < 4) return false;
    // Only the last four characters are compared, in lower case, so "A.PNG" matches and a name
    // shorter than four cannot.
    std::wstring tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return tail == L".png";
}

}  // namespace

CImage_UI::CImage_UI(std::wstring id, std::wstring fileName, bool canAdjust, UIColor transparentColor)
    : id_(std::move(id)), fileName_(std::move(fileName)), canAdjust_(canAdjust), transparentColor_(transparentColor) {}

namespace {

// Copies a decoded GDI+ bitmap into a fresh 32-bit surface.
bool CopyDecoded(void* bitmap, bool premultiply, UISurface& surface, bool& hasAlpha) {
    UINT width = 0;
    UINT height = 0;
    INT format = 0;
    GdipGetImageWidth(bitmap, &width);
    GdipGetImageHeight(bitmap, &height);
    GdipGetImagePixelFormat(bitmap, &format);
    // The three getters' results are not checked; a failed size query leaves a zero behind and
    // ends here.
    if (width == 0 || height == 0) return false;
    UISurface decoded;
    if (!decoded.Create(static_cast<int>(width), static_cast<int>(height))) return false;
    FendrelGpRect rect{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    // The stride is width x 4, so the rows lie in the surface without gaps: a 10-pixel row takes
    // 40 bytes. GDI+ converts whatever the source format is to 32-bit ARGB on the way.
    FendrelGpBitmapData data{width, height, static_cast<INT>(width * 4), kFormat32bppARGB, decoded.Pixels(), 0};
    if (GdipBitmapLockBits(bitmap, &rect, kLockRead | kLockUserBuffer, kFormat32bppARGB, &data) != 0) return false;
    // The pixels are already in the surface's own buffer; unlocking just ends the lock, which must
    // happen before the bitmap is disposed.
    GdipBitmapUnlockBits(bitmap, &data);
    std::span<std::uint32_t> pixels(decoded.Pixels(), static_cast<size_t>(width) * height);
    if (premultiply) Premultiply(pixels);
    // Taken from the source's format, not from the copy, which is ARGB for every image.
    hasAlpha = (format & (kFormatAlphaFlag | kFormatPremultipliedFlag)) != 0;
    // The swap comes last, so a failure above leaves the caller's surface and alpha flag as they
    // were.
    surface.Swap(decoded);
    return true;
}

}  // namespace

bool StartImageDecoder() {
    return EnsureGdiplus();
}

void WarmUpImageDecoder() {
    // 1 x 1, transparent.
    static constexpr unsigned char kPng[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00,
        0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x00, 0x02, 0x00, 0x00, 0x05, 0x00,
        0x01, 0x7a, 0x5e, 0xab, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    CImage_UI image;
    // The image is thrown away; what stays is the GDI+ session, which is static, and the libraries
    // the decode loaded.
    image.LoadFromMemory(kPng, sizeof(kPng));
}

bool CImage_UI::LoadFromStream(IStream* stream) {
    // Waiting bytes and stretched copies belong to the previous picture and must not outlive it.
    pending_.clear();
    stretched_.clear();
    if (stream == nullptr || !EnsureGdiplus()) return false;
    unsigned char head[8] = {};
    ULONG read = 0;
    stream->Read(head, sizeof(head), &read);
    // The signature decides whether the pixels get premultiplied, as a stream has no file name.
    // Fewer than eight bytes read means it is no PNG.
    const bool png = read == sizeof(head) && std::memcmp(head, kPngSignature, sizeof(head)) == 0;
    LARGE_INTEGER zero{};
    // The check consumed the first bytes, so the stream goes back to its start for the decoder.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    void* raw = nullptr;
    if (GdipCreateBitmapFromStream(stream, &raw) != 0 || raw == nullptr) return false;
    GpImage bitmap(raw);
    return CopyDecoded(bitmap.get(), png, surface_, hasAlpha_);
}

bool CImage_UI::LoadFromMemory(const void* data, size_t size) {
    if (data == nullptr || size == 0) return false;
    StreamPtr stream = MemoryStream(data, size);
    return stream && LoadFromStream(stream.get());
}

void CImage_UI::LoadDeferred(const void* data, size_t size) {
    // Clears the old pixels too, so that a later failed decode leaves the image empty rather than
    // showing the previous picture.
    Release();
    if (data == nullptr || size == 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    pending_.assign(bytes, bytes + size);
}

const UISurface& CImage_UI::Decoded() const {
    if (!pending_.empty()) {
        // Decoding fills the pixels once; the image is logically unchanged.
        auto* self = const_cast<CImage_UI*>(this);
        std::vector<std::uint8_t> bytes;
        // The bytes are moved out before decoding for two reasons: LoadFromStream clears pending_,
        // which would pull the data from under the decoder's caller, and an empty pending_ means a
        // failed decode is not repeated on every query.
        bytes.swap(self->pending_);
        self->LoadFromMemory(bytes.data(), bytes.size());
    }
    return surface_;
}

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before its shift, so a high top byte cannot overflow an
    // int. Bytes 00 00 01 00 give 256.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::int32_t LittleEndian32(const std::uint8_t* p) {
    // Assembled unsigned and converted at the end, so negative values survive: F0 FF FF FF gives
    // -16.
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                                     (std::uint32_t{p[3]} << 24));
}

// The width and height a PNG's IHDR chunk or a BMP's info header gives;
// 0 x 0 when the bytes are neither or the header is cut short.
UISize HeaderSize(const std::vector<std::uint8_t>& b) {
    constexpr std::size_t kPngHead = 24;  // signature, chunk length and type, width, height
    if (b.size() >= kPngHead && std::memcmp(b.data(), kPngSignature, sizeof(kPngSignature)) == 0 &&
        std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
        // The signature takes 8 bytes, the chunk's length 4 and its type 4, which puts the width
        // at 16 and the height at 20.
        const std::uint32_t w = BigEndian32(b.data() + 16), h = BigEndian32(b.data() + 20);
        // The limit keeps both values within int, and a zero side counts as no size.
        if (w > 0 && h > 0 && w <= 0x7FFFFFFF && h <= 0x7FFFFFFF) return {static_cast<int>(w), static_cast<int>(h)};
        return {0, 0};
    }
    constexpr std::size_t kBmpHead = 26;  // file header, info header's size, width, height
    // An info header of at least 40 bytes has 32-bit sizes at these offsets; the old 12-byte core
    // header stores 16-bit ones and is left to the decoder.
    if (b.size() >= kBmpHead && b[0] == 'B' && b[1] == 'M' && LittleEndian32(b.data() + 14) >= 40) {
        const std::int32_t w = LittleEndian32(b.data() + 18), h = LittleEndian32(b.data() + 22);
        // A negative height is a top-down bitmap.
        if (w > 0 && h != 0 && h != INT32_MIN) return {w, h < 0 ? -h : h};
    }
    return {0, 0};
}

}  // namespace

UISize CImage_UI::Size() const {
    if (!pending_.empty()) {
        // A header that yields no size falls through to a real decode, which settles the question.
        if (const UISize size = HeaderSize(pending_); size.cx > 0) return size;
    }
    const UISurface& pixels = Decoded();
    return {pixels.Width(), pixels.Height()};
}

bool CImage_UI::LoadFromFile(const std::wstring& path) {
    pending_.clear();
    stretched_.clear();
    if (!EnsureGdiplus()) return false;
    void* raw = nullptr;
    if (GdipCreateBitmapFromFile(path.c_str(), &raw) != 0 || raw == nullptr) return false;
    GpImage bitmap(raw);
    // Here the file name's ending decides about premultiplying, where LoadFromStream goes by the
    // signature.
    return CopyDecoded(bitmap.get(), EndsWithPng(path), surface_, hasAlpha_);
}

bool CImage_UI::LoadFromResource(HMODULE module, const wchar_t* name, const wchar_t* type) {
    HRSRC res = FindResourceW(module, name, type);
    if (res == nullptr) return false;
    HGLOBAL loaded = LoadResource(module, res);
    const DWORD size = SizeofResource(module, res);
    // Resource memory belongs to the module and needs no freeing; LoadFromMemory makes its own
    // copy for the stream.
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    return data != nullptr && LoadFromMemory(data, size);
}

bool CImage_UI::SaveToStream(IStream* stream) const {
    // IsEmpty also decodes waiting bytes, which is why surface_ can be read directly below.
    if (IsEmpty() || stream == nullptr || !EnsureGdiplus()) return false;
    void* raw = nullptr;
    // GDI+ does not copy these pixels: the bitmap made over them refers to the surface's memory,
    // which must stay in place until the bitmap is disposed. The const_cast only satisfies the
    // signature, since saving reads them.
    auto* bits = reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(surface_.Pixels()));
    if (GdipCreateBitmapFromScan0(GetWidth(), GetHeight(), Pitch(), hasAlpha_ ? kFormat32bppARGB : kFormat32bppRGB,
                                  bits, &raw) != 0) {
        return false;
    }
    GpImage bitmap(raw);
    const CLSID& encoder = EndsWithPng(fileName_) ? kPngEncoder : kBmpEncoder;
    return GdipSaveImageToStream(bitmap.get(), stream, &encoder, nullptr) == 0;
}

void CImage_UI::Release() {
    pending_.clear();
    stretched_.clear();
    surface_.Reset();
    hasAlpha_ = false;
}

PixelBlend CImage_UI::BlendFor(bool transparent, std::uint8_t alpha) const {
    PixelBlend blend;
    blend.alpha = alpha;
    blend.perPixel = hasAlpha_;
    // The key colour is left out only at full opacity: with alpha 254 the pixels of that colour
    // are drawn like the others.
    blend.colorKey = transparent && alpha == 255;
    blend.keyColor = transparentColor_;
    return blend;
}

int CImage_UI::DrawNormal(UISurface& target, const UIRect& dst, const UIRect& src, bool transparent,
                          std::uint8_t alpha) const {
    // As in the other draw methods, IsEmpty comes first because it triggers the decode that fills
    // surface_ and hasAlpha_; BlendFor and the drawing read both directly.
    if (IsEmpty() || dst.IsEmpty() || src.IsEmpty()) return 0;
    const auto piece = NormalPiece(src, dst);
    if (!piece) return 0;
    target.DrawPixels(piece->dst, surface_, piece->src, BlendFor(transparent, alpha));
    return 1;
}

int CImage_UI::DrawTiles(UISurface& target, const UIRect& dst, const UIRect& src, bool transparent,
                         std::uint8_t alpha) const {
    if (IsEmpty() || dst.IsEmpty() || src.IsEmpty()) return 0;
    const PixelBlend blend = BlendFor(transparent, alpha);
    // One blend serves all the tiles, as it depends on the image and the arguments, not on the
    // piece.
    for (const auto& piece : TilePieces(src, dst)) target.DrawPixels(piece.dst, surface_, piece.src, blend);
    return 1;
}

int CImage_UI::DrawStretch(UISurface& target, const UIRect& dst, const UIRect& src, bool transparent,
                           std::uint8_t alpha) const {
    if (IsEmpty() || dst.IsEmpty() || src.IsEmpty()) return 0;
    const bool scaled = dst.Width() != src.Width() || dst.Height() != src.Height();
    // An unscaled draw skips the cache, and a stretch that cannot be kept comes back null; both
    // take the other branch, where the surface layer scales if it has to.
    if (const UISurface* copy = scaled ? Stretched(src, dst.Width(), dst.Height()) : nullptr) {
        // The copy already has the target's size and holds just the source part, so its source
        // rectangle starts at 0,0.
        target.DrawPixels(dst, *copy, {0, 0, dst.Width(), dst.Height()}, BlendFor(transparent, alpha));
    } else {
        target.DrawPixels(dst, surface_, src, BlendFor(transparent, alpha));
    }
    return 1;
}

void CImage_UI::AddDrawnScale(int percent, const void* data, size_t size) {
    auto image = std::make_unique<CImage_UI>(id_, fileName_, canAdjust_, transparentColor_);
    image->LoadDeferred(data, size);
    // Inserting before the first larger percentage keeps drawn_ ascending, which the search in
    // AtDpi depends on. An equal percentage goes after the one already there.
    auto at = std::find_if(drawn_.begin(), drawn_.end(), [percent](const auto& d) { return d.first > percent; });
    drawn_.emplace(at, percent, std::move(image));
    // A new scale can change the best choice for any DPI. chosen_ holds plain pointers into
    // atDpi_, so the two are emptied together, and pointers AtDpi returned for made images end
    // here.
    chosen_.clear();
    atDpi_.clear();
}

const CImage_UI* CImage_UI::AtDpi(int dpi) const {
    if (dpi == kBaseDpi || dpi <= 0) return this;
    // Each DPI is worked out once; a null result is not recorded, so it is tried again on the next
    // call.
    for (const auto& [at, image] : chosen_) {
        if (at == dpi) return image;
    }
    // The 100 % image's size, without decoding it when a drawn scale is drawn.
    const UISize own = Size();
    if (own.cx <= 0 || own.cy <= 0) return nullptr;
    // The nearest drawn scale at or above the DPI's (percent x 96 >= dpi x
    // 100), else the largest there is, else the 100 % pixels. Only the one
    // chosen is decoded; should it not decode, the choice is made again
    // among those that do.
    auto choose = [&](bool decoding) {
        const CImage_UI* chosen = this;
        for (const auto& [percent, image] : drawn_) {
            // The first pass skips only images whose decode has already failed, without decoding
            // any; the second pass decodes each one it looks at.
            if (decoding ? image->IsEmpty() : image->pending_.empty() && !image->surface_.IsValid()) continue;
            chosen = image.get();
            // Whole-number form of percent / 100 >= dpi / 96. At 144 DPI the right side is 14400:
            // 125 gives 12000 and the search goes on, 150 gives 14400 and ends it. If none reaches
            // it, chosen is left at the last usable scale, the largest.
            if (percent * kBaseDpi >= dpi * 100) break;
        }
        return chosen;
    };
    const CImage_UI* source = choose(false);
    if (source != this && source->IsEmpty()) source = choose(true);
    // The target comes from the 100 % image's size, not from the drawn scale's, so the result's
    // size does not depend on which source was chosen.
    const int width = ScaleToDpi(own.cx, dpi);
    const int height = ScaleToDpi(own.cy, dpi);
    const UISurface& pixels = source->Decoded();
    const CImage_UI* result = source;
    if (pixels.Width() != width || pixels.Height() != height) {
        auto image = std::make_unique<CImage_UI>(id_, fileName_, canAdjust_, transparentColor_);
        // Read after the Decoded call above, since decoding is what sets the flag. The stretched
        // pixels stay premultiplied if the source's were.
        image->hasAlpha_ = source->hasAlpha_;
        if (!image->surface_.Create(width, height)) return nullptr;
        const PixelView view{pixels.Pixels(), pixels.Width(), pixels.Height(), pixels.Width()};
        StretchAreaAverage(view, {0, 0, pixels.Width(), pixels.Height()}, image->surface_.Pixels(), width, height);
        result = image.get();
        // Moving the unique_ptr leaves the image where it is, so result stays valid as atDpi_
        // grows.
        atDpi_.emplace_back(dpi, std::move(image));
    }
    chosen_.emplace_back(dpi, result);
    return result;
}

const UISurface* CImage_UI::Stretched(const UIRect& src, int width, int height) const {
    for (const auto& copy : stretched_) {
        // Source part and size must match exactly; blending is applied when drawing, so one copy
        // serves every alpha.
        if (copy->src == src && copy->pixels.Width() == width && copy->pixels.Height() == height) return &copy->pixels;
    }
    // Widened before multiplying so that large sizes cannot overflow. 1024 x 1024 is still kept;
    // one more column is not.
    if (static_cast<long long>(width) * height > kStretchedMaxPixels) return nullptr;
    auto copy = std::make_unique<StretchedCopy>();
    copy->src = src;
    // The same area-averaging stretch the surface layer does for a scaled draw.
    if (!copy->pixels.Create(width, height)) return nullptr;
    // Reads surface_ without decoding, so the caller must have made sure of the pixels, as
    // DrawStretch does through IsEmpty.
    const PixelView view{surface_.Pixels(), surface_.Width(), surface_.Height(), surface_.Width()};
    StretchAreaAverage(view, src, copy->pixels.Pixels(), width, height);
    // Drops the copy made longest ago, however recently it was used, so the returned pointer is
    // good only until a later stretch or load.
    if (stretched_.size() >= kStretchedKept) stretched_.erase(stretched_.begin());
    stretched_.push_back(std::move(copy));
    return &stretched_.back()->pixels;
}

bool SaveSurfacePng(const UISurface& surface, const std::wstring& path) {
    if (surface.Pixels() == nullptr || !EnsureGdiplus()) return false;
    void* raw = nullptr;
    auto* bits = reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(surface.Pixels()));
    // The RGB format makes GDI+ ignore the fourth byte, so the file comes out opaque whatever
    // alpha the surface holds.
    if (GdipCreateBitmapFromScan0(surface.Width(), surface.Height(), surface.Width() * 4, kFormat32bppRGB, bits,
                                  &raw) != 0) {
        return false;
    }
    GpImage bitmap(raw);
    return GdipSaveImageToFile(bitmap.get(), path.c_str(), &kPngEncoder, nullptr) == 0;
}

}  // namespace QuorUI

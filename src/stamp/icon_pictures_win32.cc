/*
 * Decodes a picture through Windows' imaging into upright pixels, and makes of it the images of an
 * icon, each tried on Windows. IconImagesOfPicture drives the rest: an .ico is parsed and its own
 * images are tried as they stand, while another file is decoded once, fitted into each side and
 * stored as a bitmap or a PNG. Decoding and encoding each start COM and a factory of their own, so
 * no state passes between calls. A failure comes back as false, with its words in `why`.
 */
#include "icon_pictures_win32.h"

#include <windows.h>
// The class and interface numbers of Windows' imaging, defined here once.
#include <initguid.h>
#include <wincodec.h>

#include <algorithm>
#include <new>

#include "console.h"
#include "hex.h"

namespace {

// A COM interface, released when it goes.
template <typename Interface>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  // Gives a call the place to put its interface. What was held is overwritten, not released, so it
  // is for a Com that is still empty.
  Interface** Out() { return &pointer_; }
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }
  // The interface handed on, no longer released here.
  Interface* release() {
    Interface* pointer = pointer_;
    pointer_ = nullptr;
    return pointer;
  }

 private:
  Interface* pointer_ = nullptr;
};

// COM for this thread while it is needed, as the thread had it or not.
class ComScope {
 public:
  // The result is kept because it decides the clean-up: success, which includes the thread having
  // COM already, must be matched by one CoUninitialize, while a thread set up earlier in another
  // threading mode gives a failure that must not be matched.
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

// What a failure of Windows' imaging means, in words, with its number.
std::string ImagingError(HRESULT result) {
  static const struct {
    HRESULT result;
    const char* words;
  } kWords[] = {
      {WINCODEC_ERR_COMPONENTNOTFOUND, "Windows knows no picture of this kind"},
      {WINCODEC_ERR_UNKNOWNIMAGEFORMAT, "Windows knows no picture of this kind"},
      {WINCODEC_ERR_BADHEADER, "its header is damaged"},
      {WINCODEC_ERR_BADIMAGE, "its picture is damaged"},
      {WINCODEC_ERR_BADSTREAMDATA, "its picture's data is damaged"},
      {WINCODEC_ERR_STREAMREAD, "it ends before its picture does"},
      {WINCODEC_ERR_STREAMNOTAVAILABLE, "it ends before its picture does"},
      {WINCODEC_ERR_FRAMEMISSING, "it holds no picture"},
      {WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT, "its colours are of a kind Windows does not read"},
      {WINCODEC_ERR_PALETTEUNAVAILABLE, "it has no palette for its colours"},
      {WINCODEC_ERR_IMAGESIZEOUTOFRANGE, "it is too large"},
      {E_OUTOFMEMORY, "memory ran out"},
      {E_FAIL, "Windows could not read it"},
  };
  std::string number = "0x" + HexDigits(static_cast<uint32_t>(result), 8);
  for (const auto& each : kWords) {
    if (each.result == result) return std::string(each.words) + " (error " + number + ")";
  }
  return "Windows could not read it (error " + std::string(number) + ")";
}

// True on failure, so that calls chained with || stop at the first that fails and `why` holds that
// one's words; on success `why` is untouched. `doing` follows after a comma, or nothing where it
// is null: E_FAIL while scaling gives "Windows could not read it (error 0x80004005), scaling it".
bool Failed(HRESULT result, std::string& why, const char* doing) {
  if (SUCCEEDED(result)) return false;
  why = ImagingError(result) + (doing != nullptr ? std::string(", ") + doing : "");
  return true;
}

bool Factory(Com<IWICImagingFactory>& factory, std::string& why) {
  return !Failed(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out())),
                 why, "starting Windows' imaging");
}

// The sides of an image of an icon, as its entry gives them (0 is 256).
uint32_t SideOf(const IconImage& image, int which) {
  unsigned char side = static_cast<unsigned char>(image.entry[which]);
  return side == 0 ? 256 : side;
}

// `source` scaled to no more than `longest` pixels a side, where it is
// larger; `width` and `height` become its own.
bool NoLargerThan(IWICImagingFactory* factory, IWICBitmapSource* source, UINT longest,
                  Com<IWICBitmapSource>& read, UINT& width, UINT& height, std::string& why) {
  if (width <= longest && height <= longest) {
    // The source is then owned twice, by the caller's Com and by `read`, and each releases it;
    // hence the second reference.
    source->AddRef();
    *read.Out() = source;
    return true;
  }
  // The longer side sets the scale for both, and neither falls below one pixel: 8192x1 at a
  // `longest` of 2048 has a scale of 0.25, so the width becomes 2048 and the height 0.75, cut to 0
  // and raised to 1.
  double scale = static_cast<double>(longest) / (width > height ? width : height);
  UINT new_width = std::max<UINT>(1, static_cast<UINT>(width * scale + 0.5));
  UINT new_height = std::max<UINT>(1, static_cast<UINT>(height * scale + 0.5));
  Com<IWICBitmapScaler> scaler;
  if (Failed(factory->CreateBitmapScaler(scaler.Out()), why, nullptr) ||
      Failed(scaler->Initialize(source, new_width, new_height, WICBitmapInterpolationModeFant), why,
             "scaling it")) {
    return false;
  }
  width = new_width;
  height = new_height;
  *read.Out() = scaler.release();
  return true;
}

}  // namespace

bool DecodePicture(const std::string& bytes, Pixels& pixels, std::string& why) {
  // Declared first and so destroyed last: the interfaces below are released while COM is still
  // there.
  ComScope com;
  Com<IWICImagingFactory> factory;
  if (!Factory(factory, why)) return false;
  Com<IWICStream> stream;
  // The stream reads `bytes` in place and makes no copy, so the string has to outlive it and the
  // decoder.
  if (Failed(factory->CreateStream(stream.Out()), why, nullptr) ||
      Failed(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                          static_cast<DWORD>(bytes.size())),
             why, nullptr)) {
    return false;
  }
  Com<IWICBitmapDecoder> decoder;
  HRESULT opened = factory->CreateDecoderFromStream(stream.get(), nullptr,
                                                    WICDecodeMetadataCacheOnDemand, decoder.Out());
  if (FAILED(opened)) {
    // Windows tells only that no decoder of its own took it.
    std::string kind = PictureKindOf(bytes);
    std::string number = "0x" + HexDigits(static_cast<uint32_t>(opened), 8);
    why = kind.empty()
              ? "it is no picture Windows reads (a PNG, JPEG, BMP, GIF or TIFF picture, or an "
                ".ico) (error " +
                    std::string(number) + ")"
              : "it begins as " + kind +
                    " does, but Windows cannot read it: it is damaged, or "
                    "of a kind Windows does not know (error " +
                    number + ")";
    return false;
  }
  Com<IWICBitmapFrameDecode> frame;
  if (Failed(decoder->GetFrame(0, frame.Out()), why, nullptr)) return false;
  UINT width = 0, height = 0;
  if (Failed(frame->GetSize(&width, &height), why, nullptr)) return false;
  if (width == 0 || height == 0) {
    why = "it is a picture of no pixels";
    return false;
  }
  // Multiplied in 64 bits, since 65536x65536 would wrap to 0 in 32. The limit is on the area, not
  // the sides: 16384x4096 is exactly as many pixels as 8192x8192 and passes.
  if (static_cast<uint64_t>(width) * height > kLargestPicturePixels) {
    why = "it is " + std::to_string(width) + "x" + std::to_string(height) +
          " pixels, more than a picture made into an icon may be (" +
          std::to_string(kLargestPictureSide) + "x" + std::to_string(kLargestPictureSide) + ")";
    return false;
  }
  // No larger than it needs to be read.
  Com<IWICBitmapSource> read;
  if (!NoLargerThan(factory.get(), frame.get(), kLongestSideRead, read, width, height, why)) {
    return false;
  }
  Com<IWICFormatConverter> converter;
  if (Failed(factory->CreateFormatConverter(converter.Out()), why, nullptr) ||
      Failed(
          converter->Initialize(read.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                nullptr, 0.0, WICBitmapPaletteTypeCustom),
          why, "reading its colours")) {
    return false;
  }
  // At most kLongestSideRead a side: 16 MiB.
  pixels.width = width;
  // From here `pixels` is overwritten, and a failed copy may leave it filled in part or not at
  // all, so it counts only when the result is true. A row is width * 4 bytes, with no padding
  // between rows.
  pixels.height = height;
  pixels.bgra.assign(static_cast<size_t>(width) * height * 4, 0);
  if (Failed(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.bgra.size()),
                                   pixels.bgra.data()),
             why, "reading its pixels")) {
    return false;
  }
  // Upright, as a camera's EXIF says it is to be shown.
  pixels = Upright(pixels, ExifOrientationOf(bytes));
  return true;
}

bool EncodePng(const Pixels& square, std::string& png, std::string& why) {
  ComScope com;
  Com<IWICImagingFactory> factory;
  if (!Factory(factory, why)) return false;
  Com<IStream> stream;
  // TRUE ties the memory to the stream, which frees it when released; the bytes are therefore
  // copied into `png` before this function returns.
  if (Failed(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()), why, nullptr)) return false;
  Com<IWICBitmapEncoder> encoder;
  Com<IWICBitmapFrameEncode> frame;
  Com<IPropertyBag2> properties;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  const char* doing = "writing the icon's largest image as PNG";
  if (Failed(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out()), why, doing) ||
      Failed(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), why, doing) ||
      Failed(encoder->CreateNewFrame(frame.Out(), properties.Out()), why, doing) ||
      Failed(frame->Initialize(properties.get()), why, doing) ||
      Failed(frame->SetSize(square.width, square.height), why, doing) ||
      Failed(frame->SetPixelFormat(&format), why, doing)) {
    return false;
  }
  // SetPixelFormat puts the format the encoder will really take into `format`. Were it another
  // one, the four-byte rows written below would be misread.
  if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) {
    why = "Windows' imaging writes no PNG of 32 bits a pixel here";
    return false;
  }
  std::vector<uint8_t> rows = square.bgra;
  // The frame is committed before the encoder, and only after both is the PNG in the stream
  // complete.
  if (Failed(frame->WritePixels(square.height, square.width * 4, static_cast<UINT>(rows.size()),
                                rows.data()),
             why, doing) ||
      Failed(frame->Commit(), why, doing) || Failed(encoder->Commit(), why, doing)) {
    return false;
  }
  HGLOBAL memory = nullptr;
  // The length comes from the stream, as the memory block behind it can be larger than what was
  // written.
  STATSTG state{};
  if (Failed(GetHGlobalFromStream(stream.get(), &memory), why, doing) ||
      Failed(stream->Stat(&state, STATFLAG_NONAME), why, doing)) {
    return false;
  }
  const char* bytes = static_cast<const char*>(GlobalLock(memory));
  if (bytes == nullptr) {
    why = "the PNG written cannot be read back";
    return false;
  }
  png.assign(bytes, static_cast<size_t>(state.cbSize.QuadPart));
  GlobalUnlock(memory);
  return true;
}

bool WindowsShowsIconImage(const IconImage& image, std::string& why) {
  int width = static_cast<int>(SideOf(image, 0)), height = static_cast<int>(SideOf(image, 1));
  // Cleared so that an error left by an earlier call is not taken for this one's.
  SetLastError(0);
  HICON icon = CreateIconFromResourceEx(
      reinterpret_cast<PBYTE>(const_cast<char*>(image.bytes.data())),
      static_cast<DWORD>(image.bytes.size()), TRUE, 0x00030000, width, height, LR_DEFAULTCOLOR);
  if (icon != nullptr) {
    DestroyIcon(icon);
    return true;
  }
  DWORD error = GetLastError();
  why = "Windows makes no icon of its " + std::to_string(width) + "x" + std::to_string(height) +
        " image" + (error == 0 ? " (it gives no reason)" : ": " + ErrorText(error));
  return false;
}

bool IconImagesOfPicture(const std::string& file, std::vector<IconImage>& images,
                         std::string& why) {
  images.clear();
  // An .ico: the author's own images, each one that Windows shows.
  if (file.size() >= 4 && file.compare(0, 4, std::string("\0\0\1\0", 4)) == 0) {
    if (!ParseIconFile(file, images, why)) return false;
    for (size_t i = 0; i < images.size(); ++i) {
      // A PNG among the images is decoded for the test alone: the pixels are dropped, and the
      // image keeps the author's bytes. Images are counted from 1 in the messages.
      Pixels decoded;
      std::string problem;
      if (IsPngFile(images[i].bytes) && !DecodePicture(images[i].bytes, decoded, problem)) {
        why = "its image " + std::to_string(i + 1) + " is a PNG that " + problem;
        images.clear();
        return false;
      }
      if (!WindowsShowsIconImage(images[i], problem)) {
        why = "of its image " + std::to_string(i + 1) + ", " + problem;
        images.clear();
        return false;
      }
    }
    return true;
  }
  Pixels picture;
  if (!DecodePicture(file, picture, why)) return false;
  // Each side is fitted from the decoded picture, not from the size before it, so rounding does
  // not build up from one size to the next. With kLargestBitmapSide at 64, the sides 16 to 64
  // become bitmaps and 256 alone a PNG.
  for (uint32_t side : kIconSides) {
    Pixels square = FittedSquare(picture, side);
    IconImage image;
    if (side <= kLargestBitmapSide) {
      image = BitmapIconImage(square);
    } else {
      std::string png;
      if (!EncodePng(square, png, why)) return false;
      image = PngIconImage(png, side);
    }
    if (!WindowsShowsIconImage(image, why)) {
      images.clear();
      return false;
    }
    images.push_back(std::move(image));
  }
  return true;
}

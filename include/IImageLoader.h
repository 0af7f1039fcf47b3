// IImageLoader: the machine's loader of images held in its libraries, as the
// user-interface and drawing components ask it, with the screen density
// factor they draw at. Slots in the machine's order.
#pragma once

namespace vj {

class CXError;

class IImageLoader {
 public:
  virtual int vnGetVersionIImageLoader() = 0;
  virtual bool vbLoadBufferImage_OBSOLETE(const wchar_t* pszNom, void** ppBuffer, unsigned int* pnTaille) = 0;
  // The bytes of the named image (owned by the loader) and their size;
  // false with the error filled when there is none.
  virtual bool vbLoadBufferImage(const wchar_t* pszNom, const void** ppBuffer, unsigned int* pnTaille,
                                 CXError* pclErreur) = 0;
  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;
  virtual void vSetFacteurDPI(int nFacteur) = 0;
  // -1 until a factor is set.
  virtual int veGetFacteurDPI() = 0;

 protected:
  ~IImageLoader() = default;
};

}  // namespace vj

// IImageLoader: the machine's loader of images held in its libraries, as the
// user-interface and drawing components ask it, with the screen density
// factor they draw at. Slots in the machine's order.
#pragma once

namespace vj {

class CSimpleBuffer;
class CXError;

class IImageLoader {
 public:
  virtual int vnGetVersionIImageLoader() = 0;
  virtual bool vbLoadBufferImage_OBSOLETE(const wchar_t* pszNom, void** ppBuffer, unsigned int* pnTaille) = 0;
  // The named image into the buffer, its best variant for the density
  // factor *peFacteur (0 to 4), the factor of the variant loaded given back
  // (0 when the name was loaded as it stands); false with the error filled.
  virtual bool vbLoadBufferImage(const wchar_t* pszNom, CSimpleBuffer* pclBuffer, int* peFacteur,
                                 CXError* pclErreur) = 0;
  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;
  virtual void vSetFacteurDPI(int nFacteur) = 0;
  // The forced factor: -1 until one is set.
  virtual int veGetFacteurDPI() = 0;

 protected:
  ~IImageLoader() = default;
};

}  // namespace vj

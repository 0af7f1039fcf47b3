// CKLMemoImage: the language's value for an image held in a binary memo item
// or shown in an image control. It knows where the image comes from (file
// name, table and item, record number), may hold the image's bytes, and
// fetches them on demand through the owner's data callback or an image
// object. Reference counted (CVJUnknown): created with the count 0, the
// holders (dynamic values of the image memo kind) take and give back
// references. One thread at a time changes a value.
#pragma once

#include "include/IImageKL.h"
#include "util/buffers/CVJUnknown.h"
#include "util/strings/CKLBIN.h"

namespace vj {

class CAny;

enum eLOADTYPE : int { LOADTYPE_0 = 0, LOADTYPE_1 = 1, LOADTYPE_2 = 2, LOADTYPE_3 = 3 };

class CKLMemoImage : public CVJUnknown {
 public:
  using PFCALLBACKSAUVEKLBIN = void (*)(CKLMemoImage*);
  using PFCALLBACKGETSOURCEIMAGE = void* (*)(CKLMemoImage*);

  // State word bits.
  static constexpr u32 kETAT_BINDATA = 0x0001;   // the binary data is present
  static constexpr u32 kETAT_KLIMAGE = 0x0010;   // an image object is held
  static constexpr u32 kETAT_DONNEES_DIRECTES = 0x0020;  // the data was given directly
  static constexpr u32 kETAT_LOADTYPE1 = 0x8000;  // load type 1

  CKLMemoImage() = default;
  CKLMemoImage(const CKLMemoImage&) = delete;
  CKLMemoImage& operator=(const CKLMemoImage&) = delete;
  ~CKLMemoImage() override;

  // Each keeps a copy of the text (none for an absent text); throws
  // std::bad_alloc when memory runs out, the previous text kept.
  virtual void SetNomImage(const wchar_t* psz);
  virtual void SetNomTable(const wchar_t* psz);
  virtual void SetNomRubrique(const wchar_t* psz);
  virtual void SetChamp(void* p) { m_pChamp = p; }
  virtual void SetCallback(void* p) { m_pCallback = p; }
  virtual void SetContexteQB(void* p) { m_pContexteQB = p; }
  virtual void SetNumEnr(long long n) { m_llNumEnr = n; }
  virtual void SetNomTableNumEnr(const wchar_t* psz);
  virtual void SetNomRubriqueNumEnr(const wchar_t* psz);
  // Shares the buffer and marks the data present.
  virtual void SetBinData(const CKLBIN& clBin);
  virtual void SetCallbackSauveKLBin(PFCALLBACKSAUVEKLBIN pf) { m_pfSauveKLBin = pf; }
  virtual void SetCallbackGetSourceImage(PFCALLBACKGETSOURCEIMAGE pf) { m_pfGetSourceImage = pf; }

  // 0 and 2 clear bit 15, 1 sets it, 3 clears bit 15 and sets bit 4; other
  // values change nothing.
  void SetLoadType(eLOADTYPE eType);
  void MarqueDonneesDirectes() { m_dwEtat |= kETAT_DONNEES_DIRECTES; }
  // Holds piImage (with a reference of its own) in place of the previous
  // object; null clears bit 4.
  void SetKLImage(IImageKL* piImage);
  // The binary data, fetched first when absent: from the data callback, or
  // else from an image object of interface version 8 or more.
  CKLBIN* pclGetBinDataEx();
  void* piGetSourceImage() { return m_pfGetSourceImage != nullptr ? m_pfGetSourceImage(this) : nullptr; }
  // Copies everything from clSource (names copied, data shared, image object
  // referenced), then its whole state word.
  void CopieFrom(const CKLMemoImage& clSource);
  // A new heap dynamic value of type 28 (flags clear, holder count 0, the
  // caller's) holding the whole file that the image name names; none when
  // there is no name or it is empty. Throws the file layer's error when the
  // file cannot be read. Defined with the dynamic value (util/any).
  static CAny* s_pclBinFromMemoImage(CKLMemoImage* pclMemo);

  const wchar_t* pszGetNomImage() const { return m_pszNomImage; }
  const wchar_t* pszGetNomTable() const { return m_pszNomTable; }
  const wchar_t* pszGetNomRubrique() const { return m_pszNomRubrique; }
  const wchar_t* pszGetNomTableNumEnr() const { return m_pszNomTableNumEnr; }
  const wchar_t* pszGetNomRubriqueNumEnr() const { return m_pszNomRubriqueNumEnr; }
  void* pGetChamp() const { return m_pChamp; }
  void* pGetCallback() const { return m_pCallback; }
  PFCALLBACKSAUVEKLBIN pfGetCallbackSauveKLBin() const { return m_pfSauveKLBin; }
  void* pGetContexteQB() const { return m_pContexteQB; }
  long long llGetNumEnr() const { return m_llNumEnr; }
  u32 dwGetEtat() const { return m_dwEtat; }
  IImageKL* piGetKLImage() const { return m_piImage; }
  const CKLBIN& clGetBinData() const { return m_clBin; }

 private:
  static void __SetTexte(wchar_t*& pszCible, const wchar_t* psz);

  wchar_t* m_pszNomImage = nullptr;
  wchar_t* m_pszNomTable = nullptr;
  wchar_t* m_pszNomRubrique = nullptr;
  void* m_pChamp = nullptr;       // kept for the owner
  void* m_pCallback = nullptr;    // kept for the owner
  void* m_pContexteQB = nullptr;  // engine context, kept for the owner
  long long m_llNumEnr = -1;      // -1: none
  wchar_t* m_pszNomTableNumEnr = nullptr;
  wchar_t* m_pszNomRubriqueNumEnr = nullptr;
  u32 m_dwEtat = 0;
  CKLBIN m_clBin;
  PFCALLBACKSAUVEKLBIN m_pfSauveKLBin = nullptr;
  PFCALLBACKGETSOURCEIMAGE m_pfGetSourceImage = nullptr;
  IImageKL* m_piImage = nullptr;  // one reference held
};

}  // namespace vj

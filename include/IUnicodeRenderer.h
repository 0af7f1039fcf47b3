// IUnicodeRenderer: the bidirectional renderer, object 77 of the Unicode
// library (component 59): turns a text in logical order into the visual
// order of its display, optionally shaping Arabic letters first.
//
// One instance per process, usable from any thread; Release does nothing.
//
// Slot order is the Unicode library's: keep it. The three reserved slots
// after nGetDllNum do nothing.
#pragma once

namespace vj {

class CXError;
template <typename T>
class CXYString;

class IUnicodeRenderer {
 public:
  // The paragraph direction used when the text itself does not tell it.
  enum ETextDirection : int {
    TD_GAUCHE_DROITE = 0,
    TD_DROITE_GAUCHE = 2,
  };
  // Options of bReorderText.
  static constexpr unsigned int kOPTION_FORMES_ARABES = 0x1;  // Arabic letters to their presentation forms

  virtual int nGetVersion() = 0;      // 1
  virtual int nGetCompatSince() = 0;  // 1
  virtual int nGetDllNum() = 0;       // 59
  virtual void vReserve1() {}
  virtual void vReserve2() {}
  virtual void vReserve3() {}
  virtual int Release() = 0;  // 0
  // The wide text (up to its 0) in visual order into *pclSortie; false (the
  // output untouched) when the text cannot be reordered.
  virtual bool bReorderText(const wchar_t* pszTexte, CXYString<wchar_t>* pclSortie, ETextDirection eDirection,
                            unsigned int nOptions, CXError* pclErreur) = 0;

 protected:
  ~IUnicodeRenderer() = default;
};

}  // namespace vj

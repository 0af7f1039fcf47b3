#include "util/any/CAny.h"

#include <cstring>

#include "util/any/CAnyKinds.h"
#include "util/any/LiaisonVM.h"

namespace vj {

namespace {

template <typename T>
T __Lit(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

u32 CAny::dwRelease() noexcept {
  const u32 n = --m_nDetenteurs;
  if (n == 0) delete this;
  return n;
}

void CAny::__Copie(const CAny& other) {
  pclGetKind()->~CAny_Intern();
  ::new (static_cast<void*>(m_abyKind)) CAny_Intern();
  if (__SetType(other.nGetTypeCode(), 0) != 0) return;
  other.pclGetKind()->Duplique(this);
}

int CAny::__SetType(unsigned short nType, signed char bSansInit) {
  if (nType == nGetType()) return 0;
  (void)bSansInit;
  return 0;
}

int CAny::nGetBYTE(unsigned char&) const { return 115; }
int CAny::nGetINT(int* pn) const {
  *pn = 0;
  return 105;
}
int CAny::nGetINT_64(long long* pn) const {
  *pn = 0;
  return 105;
}
int CAny::nGetBitField_64(unsigned long long& n) const {
  n = 0;
  return 105;
}
int CAny::nGetREAL(double*) const { return 105; }
int CAny::nGetManipAUB(STManipAUB*) const { return 105; }
int CAny::nUnshare() { return 0; }
int CAny::__nFillString(CXYString<wchar_t>*, const STOCAW*) const { return 105; }
int CAny::__nFillString(CXYString<char>*, const STOCAW*) const { return 105; }
int CAny::__nCastTo(unsigned short, const STOCAW*, unsigned int) { return 105; }
int CAny::__nCastToString(const wchar_t**, const STOCAW*) { return 105; }
int CAny::__nCastToString(const char**, const STOCAW*) { return 105; }
int CAny::__nSetString(const wchar_t*, int, const STOCAW*) { return 105; }
void CAny::__TransfertValeurInterne(unsigned short, unsigned char*) {}
int CAny::nCastFrom_BIN_DUREE_To_DUREE() { return 104; }
int CAny::nCastFrom_BIN_DATEHEURE_To_DATEHEURE() { return 104; }
int CAny::__s_nCastTo(void*, const wchar_t*, unsigned short, const STOCAW*) { return 105; }
ITraitement* CAny::piGetTraitement() const { return nullptr; }

}  // namespace vj

// Provisional bodies of the text kinds: the shared strings (16, 19) are
// kept, copied, shared and released; every other access answers 105 and the
// other setters change nothing, until the text kinds are written here.
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/strings/CXYString.h"

namespace vj {

CAny_KLDSTRW::~CAny_KLDSTRW() { __Valeur<CXYString<wchar_t>>().Vide(); }
int CAny_KLDSTRW::Duplique(CAny* pclDest) const {
  const int n = pclDest->__SetType(16, 0);
  if (n != 0) return n;
  pclDest->pclGetKind()->SetValue(&__Valeur<CXYString<wchar_t>>());
  __CopieFlags(pclDest);
  return 0;
}
int CAny_KLDSTRW::nGetSize(unsigned long*) const { return 105; }
int CAny_KLDSTRW::nGetAdr(void**) const { return 105; }
int CAny_KLDSTRW::nFillBuffer(void* p) const {
  *static_cast<CXYString<wchar_t>*>(p) = __Valeur<CXYString<wchar_t>>();
  return 0;
}
int CAny_KLDSTRW::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLDSTRW::nGetDataAdr(void**) const { return 105; }
int CAny_KLDSTRW::nFillDataBuffer(void*) const { return 105; }
int CAny_KLDSTRW::SetValue(const void* p) {
  __Valeur<CXYString<wchar_t>>() = *static_cast<const CXYString<wchar_t>*>(p);
  return 0;
}
int CAny_KLDSTRW::SetValue(const void*, unsigned long) { return 105; }
int CAny_KLDSTRW::nGetPCWSTR(const wchar_t**) const { return 105; }
int CAny_KLDSTRW::nGetSTRLEN(unsigned long*) const { return 105; }
int CAny_KLDSTRW::nGetUtilDataSize(unsigned long*) const { return 105; }
int CAny_KLDSTRW::nFillUtilDataBuffer(void*) const { return 105; }
int CAny_KLDSTRW::SetValueFromANSI(const void*) { return 105; }
int CAny_KLDSTRW::SetValueFromANSI(const void*, unsigned long) { return 105; }
int CAny_KLDSTRW::SetValueFromUNICODE(const void*) { return 105; }
int CAny_KLDSTRW::SetValueFromANSI_CP(int, const void*) { return 105; }
int CAny_KLDSTRW::SetValueFromANSI_CP(int, const void*, unsigned long) { return 105; }
int CAny_KLDSTRW::s_SetFromUTF16(CAny*, const unsigned short*, int) { return 105; }
int CAny_KLCARA::Duplique(CAny*) const { return 105; }
int CAny_KLCARA::nGetSize(unsigned long*) const { return 105; }
int CAny_KLCARA::nGetAdr(void**) const { return 105; }
int CAny_KLCARA::nFillBuffer(void*) const { return 105; }
int CAny_KLCARA::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLCARA::nGetDataAdr(void**) const { return 105; }
int CAny_KLCARA::nFillDataBuffer(void*) const { return 105; }
int CAny_KLCARA::SetValue(const void*) { return 105; }
int CAny_KLCARA::nGetPCASTR(const char**) const { return 105; }
int CAny_KLCARA::nGetSTRLEN(unsigned long*) const { return 105; }
int CAny_KLCARA::SetValueFromUNICODE(const void*) { return 105; }
int CAny_KLCARA::SetValueFromUNICODE_CP(int, const void*) { return 105; }
int CAny_KLCARA::SetValueFromUNICODE_CP(int, const void*, unsigned long) { return 105; }
int CAny_KLCARW::Duplique(CAny*) const { return 105; }
int CAny_KLCARW::nGetSize(unsigned long*) const { return 105; }
int CAny_KLCARW::nGetAdr(void**) const { return 105; }
int CAny_KLCARW::nFillBuffer(void*) const { return 105; }
int CAny_KLCARW::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLCARW::nGetDataAdr(void**) const { return 105; }
int CAny_KLCARW::nFillDataBuffer(void*) const { return 105; }
int CAny_KLCARW::SetValue(const void*) { return 105; }
int CAny_KLCARW::nGetPCWSTR(const wchar_t**) const { return 105; }
int CAny_KLCARW::nGetSTRLEN(unsigned long*) const { return 105; }
int CAny_KLCARW::SetValueFromANSI(const void*) { return 105; }
int CAny_KLCARW::SetValueFromANSI(const void*, unsigned long) { return 105; }
int CAny_KLCARW::SetValueFromANSI_CP(int, const void*) { return 105; }
int CAny_KLCARW::SetValueFromANSI_CP(int, const void*, unsigned long) { return 105; }
int CAny_KLCARW::s_SetFromUTF16(CAny*, const unsigned short*, int) { return 105; }
CAny_KLPSTRA::~CAny_KLPSTRA() {}
int CAny_KLPSTRA::Duplique(CAny*) const { return 105; }
int CAny_KLPSTRA::nGetSize(unsigned long*) const { return 105; }
int CAny_KLPSTRA::nGetAdr(void**) const { return 105; }
int CAny_KLPSTRA::nFillBuffer(void*) const { return 105; }
int CAny_KLPSTRA::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLPSTRA::nGetDataAdr(void**) const { return 105; }
int CAny_KLPSTRA::nFillDataBuffer(void*) const { return 105; }
int CAny_KLPSTRA::SetValue(const void*) { return 105; }
int CAny_KLPSTRA::SetValue(const void*, unsigned long) { return 105; }
int CAny_KLPSTRA::nGetPCASTR(const char**) const { return 105; }
int CAny_KLPSTRA::nGetSTRLEN(unsigned long*) const { return 105; }
int CAny_KLPSTRA::nGetUtilDataSize(unsigned long*) const { return 105; }
int CAny_KLPSTRA::nFillUtilDataBuffer(void*) const { return 105; }
int CAny_KLPSTRA::SetValueOption(const void*, unsigned long, unsigned int) { return 105; }
int CAny_KLPSTRA::__CreateStr(const char*) { return 105; }
int CAny_KLPSTRA::__CreateStr(const char*, unsigned long) { return 105; }
void CAny_KLPSTRA::__DeleteStr() {}
CAny_KLPSTRW::~CAny_KLPSTRW() {}
int CAny_KLPSTRW::Duplique(CAny*) const { return 105; }
int CAny_KLPSTRW::nGetSize(unsigned long*) const { return 105; }
int CAny_KLPSTRW::nGetAdr(void**) const { return 105; }
int CAny_KLPSTRW::nFillBuffer(void*) const { return 105; }
int CAny_KLPSTRW::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLPSTRW::nGetDataAdr(void**) const { return 105; }
int CAny_KLPSTRW::nFillDataBuffer(void*) const { return 105; }
int CAny_KLPSTRW::SetValue(const void*) { return 105; }
int CAny_KLPSTRW::SetValue(const void*, unsigned long) { return 105; }
int CAny_KLPSTRW::nGetPCWSTR(const wchar_t**) const { return 105; }
int CAny_KLPSTRW::nGetSTRLEN(unsigned long*) const { return 105; }
int CAny_KLPSTRW::nGetUtilDataSize(unsigned long*) const { return 105; }
int CAny_KLPSTRW::nFillUtilDataBuffer(void*) const { return 105; }
int CAny_KLPSTRW::SetValueFromANSI(const void*) { return 105; }
int CAny_KLPSTRW::SetValueFromANSI(const void*, unsigned long) { return 105; }
int CAny_KLPSTRW::SetValueFromANSI_CP(int, const void*) { return 105; }
int CAny_KLPSTRW::SetValueFromANSI_CP(int, const void*, unsigned long) { return 105; }
int CAny_KLPSTRW::SetValueOption(const void*, unsigned long, unsigned int) { return 105; }
int CAny_KLPSTRW::__CreateStr(const wchar_t*) { return 105; }
int CAny_KLPSTRW::__CreateStr(const wchar_t*, unsigned long) { return 105; }
void CAny_KLPSTRW::__DeleteStr() {}
int CAny_KLPSTRW::s_SetFromUTF16(CAny*, const unsigned short*, int) { return 105; }
CAny_KLDSTRA::~CAny_KLDSTRA() { __Valeur<CXYString<char>>().Vide(); }
int CAny_KLDSTRA::Duplique(CAny* pclDest) const {
  const int n = pclDest->__SetType(19, 0);
  if (n != 0) return n;
  pclDest->pclGetKind()->SetValue(&__Valeur<CXYString<char>>());
  __CopieFlags(pclDest);
  return 0;
}
int CAny_KLDSTRA::nGetSize(unsigned long*) const { return 105; }
int CAny_KLDSTRA::nGetAdr(void**) const { return 105; }
int CAny_KLDSTRA::nFillBuffer(void* p) const {
  *static_cast<CXYString<char>*>(p) = __Valeur<CXYString<char>>();
  return 0;
}
int CAny_KLDSTRA::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLDSTRA::nGetDataAdr(void**) const { return 105; }
int CAny_KLDSTRA::nFillDataBuffer(void*) const { return 105; }
int CAny_KLDSTRA::SetValue(const void* p) {
  __Valeur<CXYString<char>>() = *static_cast<const CXYString<char>*>(p);
  return 0;
}
int CAny_KLDSTRA::SetValue(const void*, unsigned long) { return 105; }
int CAny_KLDSTRA::nGetPCASTR(const char**) const { return 105; }
int CAny_KLDSTRA::nGetSTRLEN(unsigned long*) const { return 105; }
int CAny_KLDSTRA::nGetUtilDataSize(unsigned long*) const { return 105; }
int CAny_KLDSTRA::nFillUtilDataBuffer(void*) const { return 105; }
int CAny_KLDSTRA::SetValueFromANSI(const void*) { return 105; }
int CAny_KLDSTRA::SetValueFromUNICODE(const void*) { return 105; }
int CAny_KLDATEW::Duplique(CAny*) const { return 105; }
int CAny_KLDATEW::nGetSize(unsigned long*) const { return 105; }
int CAny_KLDATEW::nGetAdr(void**) const { return 105; }
int CAny_KLDATEW::nFillBuffer(void*) const { return 105; }
int CAny_KLDATEW::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLDATEW::nGetDataAdr(void**) const { return 105; }
int CAny_KLDATEW::nFillDataBuffer(void*) const { return 105; }
int CAny_KLDATEW::SetValue(const void*) { return 105; }
int CAny_KLDATEW::nGetPCWSTR(const wchar_t**) const { return 105; }
int CAny_KLDATEW::nGetUtilDataSize(unsigned long*) const { return 105; }
int CAny_KLDATEW::nFillUtilDataBuffer(void*) const { return 105; }
int CAny_KLDATEW::SetValueFromANSI(const void*) { return 105; }
int CAny_KLDATEW::SetValueFromANSI(const void*, unsigned long) { return 105; }
int CAny_KLTIMEW::Duplique(CAny*) const { return 105; }
int CAny_KLTIMEW::nGetSize(unsigned long*) const { return 105; }
int CAny_KLTIMEW::nGetAdr(void**) const { return 105; }
int CAny_KLTIMEW::nFillBuffer(void*) const { return 105; }
int CAny_KLTIMEW::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLTIMEW::nGetDataAdr(void**) const { return 105; }
int CAny_KLTIMEW::nFillDataBuffer(void*) const { return 105; }
int CAny_KLTIMEW::SetValue(const void*) { return 105; }
int CAny_KLTIMEW::nGetPCWSTR(const wchar_t**) const { return 105; }
int CAny_KLTIMEW::nGetUtilDataSize(unsigned long*) const { return 105; }
int CAny_KLTIMEW::nFillUtilDataBuffer(void*) const { return 105; }
int CAny_KLTIMEW::SetValueFromANSI(const void*) { return 105; }
int CAny_KLTIMEW::SetValueFromANSI(const void*, unsigned long) { return 105; }
int CAny_KLDATEA::Duplique(CAny*) const { return 105; }
int CAny_KLDATEA::nGetSize(unsigned long*) const { return 105; }
int CAny_KLDATEA::nGetAdr(void**) const { return 105; }
int CAny_KLDATEA::nFillBuffer(void*) const { return 105; }
int CAny_KLDATEA::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLDATEA::nGetDataAdr(void**) const { return 105; }
int CAny_KLDATEA::nFillDataBuffer(void*) const { return 105; }
int CAny_KLDATEA::SetValue(const void*) { return 105; }
int CAny_KLDATEA::nGetPCASTR(const char**) const { return 105; }
int CAny_KLDATEA::nGetUtilDataSize(unsigned long*) const { return 105; }
int CAny_KLDATEA::nFillUtilDataBuffer(void*) const { return 105; }
int CAny_KLDATEA::SetValueFromUNICODE(const void*) { return 105; }
int CAny_KLTIMEA::Duplique(CAny*) const { return 105; }
int CAny_KLTIMEA::nGetSize(unsigned long*) const { return 105; }
int CAny_KLTIMEA::nGetAdr(void**) const { return 105; }
int CAny_KLTIMEA::nFillBuffer(void*) const { return 105; }
int CAny_KLTIMEA::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLTIMEA::nGetDataAdr(void**) const { return 105; }
int CAny_KLTIMEA::nFillDataBuffer(void*) const { return 105; }
int CAny_KLTIMEA::SetValue(const void*) { return 105; }
int CAny_KLTIMEA::nGetPCASTR(const char**) const { return 105; }
int CAny_KLTIMEA::nGetUtilDataSize(unsigned long*) const { return 105; }
int CAny_KLTIMEA::nFillUtilDataBuffer(void*) const { return 105; }
int CAny_KLTIMEA::SetValueFromUNICODE(const void*) { return 105; }

}  // namespace vj

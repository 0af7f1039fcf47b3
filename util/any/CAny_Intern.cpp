/*
 * Answers each operation for a value that holds nothing, and gives derived kinds their defaults.
 * Queries clear their output before returning a failure status, so the caller's variable never
 * keeps a stale size or pointer. Setters funnel through virtual calls into SetValue(p), so a kind
 * overriding that one slot changes them all.
 */
#include "util/any/CAny_Intern.h"

#include "util/any/CAny.h"

namespace vj {

// The empty kind: no value, so no size, address, data or text.

CAny_Intern::~CAny_Intern() {}

int CAny_Intern::Duplique(CAny* pclDest) const {
  // OR only adds: a destination at 0x0108 receiving 0x0400 becomes 0x0508, keeping its type code
  // and its own null flag.
  pclDest->pclGetKind()->__SetTypeWord(static_cast<u16>(pclDest->nGetType() | (m_nType & kFLAGS)));
  return 0;
}

int CAny_Intern::nGetSize(unsigned long* pnTaille) const {
  *pnTaille = 0;
  return 102;
}
int CAny_Intern::nGetAdr(void** pp) const {
  *pp = nullptr;
  return 102;
}
// Nothing is written to the buffer, so only the status tells the caller that its bytes are not a
// value.
int CAny_Intern::nFillBuffer(void*) const { return 102; }
int CAny_Intern::nGetDataSize(unsigned long* pnTaille) const {
  *pnTaille = 0;
  return 102;
}
int CAny_Intern::nGetDataAdr(void** pp) const {
  *pp = nullptr;
  return 102;
}
int CAny_Intern::nFillDataBuffer(void*) const { return 102; }

int CAny_Intern::SetValue(const void*) { return 0; }
// The length is lost here; a kind that needs it must override this overload.
int CAny_Intern::SetValue(const void* p, unsigned long) { return SetValue(p); }

int CAny_Intern::nGetPCASTR(const char** ppsz) const {
  *ppsz = nullptr;
  return 105;
}
int CAny_Intern::nGetPCWSTR(const wchar_t** ppsz) const {
  *ppsz = nullptr;
  return 105;
}
int CAny_Intern::nGetSTRLEN(unsigned long* pn) const {
  *pn = 0;
  return 105;
}

bool CAny_Intern::bIsPositive() const { return true; }

// Virtual call: a kind's own nGetDataSize answers here too.
int CAny_Intern::nGetUtilDataSize(unsigned long* pnTaille) const { return nGetDataSize(pnTaille); }
int CAny_Intern::nFillUtilDataBuffer(void* p) const { return nFillDataBuffer(p); }

int CAny_Intern::nIncremente() { return 105; }
int CAny_Intern::nDecremente() { return 105; }

int CAny_Intern::SetValueFromANSI(const void* p) { return SetValue(p); }
int CAny_Intern::SetValueFromANSI(const void* p, unsigned long n) { return SetValue(p, n); }
int CAny_Intern::SetValueFromUNICODE(const void* p) { return SetValue(p); }
int CAny_Intern::SetValueFromUNICODE(const void* p, unsigned long n) { return SetValue(p, n); }
int CAny_Intern::SetValueFromANSI_CP(int, const void* p) { return SetValueFromANSI(p); }
// Ends in SetValue(p) by way of SetValueFromANSI(p, n) and SetValue(p, n), unless a kind overrides
// a step.
int CAny_Intern::SetValueFromANSI_CP(int, const void* p, unsigned long n) { return SetValueFromANSI(p, n); }
int CAny_Intern::SetValueFromUNICODE_CP(int, const void* p) { return SetValueFromUNICODE(p); }
int CAny_Intern::SetValueFromUNICODE_CP(int, const void* p, unsigned long n) { return SetValueFromUNICODE(p, n); }
int CAny_Intern::SetValueOption(const void* p, unsigned long n, unsigned int) { return SetValue(p, n); }

void CAny_Intern::__CopieFlags(CAny* pclDest) const noexcept { pclDest->SetFlags(m_nType); }

}  // namespace vj

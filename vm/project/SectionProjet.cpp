/*
 * Supplies the checked reads that the project description's readers build on: sections opened by a
 * length, numbers and strings, with damaged sections and strings all leaving through the one
 * throwing function.
 */
#include "vm/project/SectionProjet.h"

#include "util/strings/CTString.h"
#include "vm/module/CXErrorModule0.h"

namespace vj::projet {

void xErreurLecture(const wchar_t* pszQuoi) {
  _CXErrorModule0 cl;
  cl.SetErrorLevel(CXError::ERRORLEVEL_3);
  cl.AddDebugMessagePrintf(L"##(projet)-%s##", pszQuoi);
  cl.AddUserMessageFirst(&gstMyModuleInfo0, CVJBuffer::kMSG_LECTURE, L"project description");
  throw cl;
}

unsigned int xDebutSection(CVJBuffer& cl) {
  if (cl.dwGetReste() < 4) xErreurLecture(L"section");
  unsigned int nLongueur = 0;
  const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&cl, &nLongueur);
  // The length counts its own 4 bytes, so 4 is an empty section and passes, while 3 throws.
  if (nLongueur < 4) xErreurLecture(L"section length");
  return nFin;
}

u32 xLitU32(CVJBuffer& cl) {
  u32 n = 0;
  cl >> n;
  return n;
}

u64 xLitU64(CVJBuffer& cl) {
  u64 n = 0;
  cl >> n;
  return n;
}

void xLitChaine(CVJBuffer& cl, CTString& s) {
  if (!cl.bReadString(s, cl.eGetModeDeserialTString(), 1252)) xErreurLecture(L"string");
}

}  // namespace vj::projet

/*
 * Positions in a buffer and reads raw bytes and strings from it, turning a failed bounds check or
 * read into a thrown module error. The errors are filled in by SetErreurVJD, which both variadic
 * forms call. String reads pick their encoding from the format version and then check that they
 * did not run past m_nLimite.
 */
#include "db/analysis/CVJBufferMutex.h"

#include <cstdarg>

#include "db/analysis/VJDFormat.h"
#include "db/module/CXErrorModule7.h"

namespace vj {

void CVJBufferMutex::SetErreurVJD(CXError* pclErreur, eVJDError eKind, unsigned nMessage, va_list args) const {
  if (eKind == VJDERR_AUCUNE) return;
  pclErreur->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  pclErreur->SetErrorLevel(CXError::ERRORLEVEL_2);
  // A format error is no system failure: code 0, so that the probes can tell
  // it from a missing file whatever errno holds.
  pclErreur->SetSystemError(0, L"");
  if (nMessage != 0) pclErreur->AddUserMessageList(&gstMyModuleInfo7, nMessage, args);
  if (!m_sNomErreur.bEstVide()) pclErreur->AddInfo(CXError::EIT_SRCFILE, m_sNomErreur.pszGet());
}

void CVJBufferMutex::__SetErreurVJD(CXError* pclErreur, eVJDError eKind, unsigned nMessage, ...) const {
  va_list args;
  va_start(args, nMessage);
  SetErreurVJD(pclErreur, eKind, nMessage, args);
  va_end(args);
}

// With VJDERR_AUCUNE this returns normally, so the caller's next statement runs.
void CVJBufferMutex::xThrowVJD(eVJDError eKind, unsigned nMessage, ...) const {
  if (eKind == VJDERR_AUCUNE) return;
  _CXErrorModule7 cl;
  va_list args;
  va_start(args, nMessage);
  SetErreurVJD(&cl, eKind, nMessage, args);
  va_end(args);
  throw cl;
}

void CVJBufferMutex::xSeekVJD(i64 o) {
  // Only the low 32 bits count: -1 becomes 4294967295, refused by any smaller buffer. An offset
  // equal to the size is accepted as the end.
  const u64 n = static_cast<u32>(o);
  if (n > dwGetSize()) xThrowVJD(VJDERR_SEEK, vjd::kMSG_SEEK, static_cast<unsigned>(n));
  SeekNoResize(static_cast<long>(n), BUFFER_SEEK_DEBUT);
}

void CVJBufferMutex::xLitVJD(void* p, u64 n) {
  const u64 nReste = dwGetReste();
  if (nReste < n) {
    // A short read copies nothing but still moves to the end: with 3 bytes left and 8 asked, those
    // 3 are skipped before the throw.
    SeekNoResize(static_cast<long>(dwGetOffset() + nReste), BUFFER_SEEK_DEBUT);
    _CXErrorModule7 cl;
    __SetErreurVJD(&cl, VJDERR_LECTURE, vjd::kMSG_LECTURE);
    cl.AddDebugMessagePrintf(L"##(IXStream)-A lire=<%u>, lu=<%u>##", static_cast<unsigned>(n),
                             static_cast<unsigned>(nReste));
    throw cl;
  }
  if (n != 0 && !Get(p, static_cast<unsigned long>(n))) xThrowVJD(VJDERR_LECTURE, vjd::kMSG_LECTURE);
}

CVJBuffer::EModeTString CVJBufferMutex::s_eMode(u16 wVersion) {
  return wVersion < vjd::kVERSION_UTF8 ? MTS_ANSI : MTS_UTF8;
}

void CVJBufferMutex::xLitChaine(CTString* pcl, u16 wVersion, unsigned nCodePage) {
  if (!bReadString(*pcl, s_eMode(wVersion), nCodePage)) {
    pcl->Vide();
    // Asking for one byte more than remains always takes the short read path, so the null
    // destination is never written.
    xLitVJD(nullptr, dwGetReste() + 1);
  }
  xVerifieLimite();
}

void CVJBufferMutex::xLitChaine(wchar_t* p, int nCapacite, u16 wVersion, unsigned nCodePage) {
  if (nReadString(p, nCapacite, s_eMode(wVersion), nCodePage) < 0) {
    // Needs a capacity of at least 1.
    p[0] = 0;
    xLitVJD(nullptr, dwGetReste() + 1);
  }
  xVerifieLimite();
}

void CVJBufferMutex::xVerifieLimite() {
  // A limit at or beyond the buffer's size checks nothing. With size 100 and limit 40, ending at
  // 40 passes; ending at 41 goes back to 40 and throws.
  if (m_nLimite >= dwGetSize() || dwGetOffset() <= m_nLimite) return;
  SeekNoResize(static_cast<long>(m_nLimite), BUFFER_SEEK_DEBUT);
  xThrowVJD(VJDERR_LECTURE, vjd::kMSG_LECTURE);
}

}  // namespace vj

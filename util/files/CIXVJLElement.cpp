/*
 * Turns the false and -1 answers of an element into thrown errors. The element receives the
 * stream's own error object, fills it when it fails, and __xLanceErreur then throws what it holds.
 * Writes and opens for writing are refused here, before the element is asked.
 */
#include "util/files/CIXVJLElement.h"

#include <cerrno>

#include "util/errors/CXError.h"
#include "util/files/ErreurFichier.h"

namespace vj {

CIXVJLElement::CIXVJLElement(IXVJLElement* piElement) : m_piElement(piElement) {
  // Null is tolerated only here and in the destructor; the operations use the pointer directly.
  if (m_piElement != nullptr) m_piElement->AddRef();
}

CIXVJLElement::~CIXVJLElement() {
  if (m_piElement != nullptr) m_piElement->Release();
}

void CIXVJLElement::__RAZ() { m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE); }

void CIXVJLElement::__xVerifie(bool bOk) {
  if (!bOk) __xLanceErreur();
}

void CIXVJLElement::__xLectureSeule() {
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  const wchar_t* pszNom = pszGetName();
  // The name goes into the message, and a null one is replaced by an empty text.
  fichiers::RemplitErreur(*m_pclXError, 0, fichiers::MSG_FLUX_LECTURE_SEULE, pszNom != nullptr ? pszNom : L"");
  __xLanceErreur();
}

void CIXVJLElement::xOpen(const wchar_t* name, eACCESS access, eSHARE, eCREATE create, eFLAG, signed char* created) {
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  // Nothing is ever created here, so the flag is cleared first and the element is given null in
  // its place.
  if (created != nullptr) *created = 0;
  if (access == ACCESS_ECRITURE || access == ACCESS_LECTURE_ECRITURE) {
    fichiers::RemplitErreur(*m_pclXError, 0, fichiers::MSG_ELEMENT_ECRITURE, name != nullptr ? name : L"");
    __xLanceErreur();
  }
  __xVerifie(m_piElement->bOpen(m_pclXError, name, ACCESS_LECTURE, SHARE_AUCUN, CREATE_OUVRE, FLAG_AUCUN, nullptr));
  // An open-or-create that succeeds can only have found an existing element, which errno reports
  // as EEXIST.
  if (create == CREATE_OUVRE_OU_CREE) errno = EEXIST;
}

// Follows the same rules as xOpen, but a refusal names the element by its current name because the
// caller gives none.
void CIXVJLElement::xReopen(eACCESS access, eSHARE, eCREATE create, eFLAG) {
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  if (access == ACCESS_ECRITURE || access == ACCESS_LECTURE_ECRITURE) {
    const wchar_t* pszNom = pszGetName();
    fichiers::RemplitErreur(*m_pclXError, 0, fichiers::MSG_ELEMENT_ECRITURE, pszNom != nullptr ? pszNom : L"");
    __xLanceErreur();
  }
  __xVerifie(m_piElement->bReopen(m_pclXError, ACCESS_LECTURE, SHARE_AUCUN, CREATE_OUVRE, FLAG_AUCUN, nullptr));
  if (create == CREATE_OUVRE_OU_CREE) errno = EEXIST;
}

void CIXVJLElement::Close() { m_piElement->Close(); }

void CIXVJLElement::xRead(i64 offset, void* buffer, u32 n, u32* got) {
  __RAZ();
  __xVerifie(m_piElement->bRead(m_pclXError, offset, buffer, n, got));
}

void CIXVJLElement::xRead(void* buffer, u32 n, u32* got) {
  __RAZ();
  __xVerifie(m_piElement->bRead(m_pclXError, buffer, n, got));
}

void CIXVJLElement::xSeek(i64 offset, eSEEK origin) { __xVerifie(m_piElement->bSeek(m_pclXError, offset, origin)); }

i64 CIXVJLElement::xoGetSize() {
  __RAZ();
  const i64 n = m_piElement->oGetSize(m_pclXError);
  // A size of -1 is the element's failure answer; 0 is an ordinary size and is returned.
  if (n == -1) __xLanceErreur();
  return n;
}

i64 CIXVJLElement::xoGetSizeFast() {
  __RAZ();
  const i64 n = m_piElement->oGetSizeFast(m_pclXError);
  if (n == -1) __xLanceErreur();
  return n;
}

bool CIXVJLElement::xbReadLine(wchar_t* out, std::size_t capacity, signed char* cut, u32 flags) {
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  if (m_piElement->bReadLine(m_pclXError, out, capacity, cut, flags)) return true;
  // False from the element means either no line or a failure, and only the error level tells them
  // apart. This is why it must be cleared before the call: a level left by an earlier operation
  // would turn a plain end into a throw.
  if (m_pclXError->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) __xLanceErreur();
  return false;
}

void CIXVJLElement::xExtract(IXStream*, i64) {
  // The reset matters because the throw that follows must not carry the message of an earlier
  // failure.
  __RAZ();
  __xLanceErreur();
}

void CIXVJLElement::xWrite(i64, const void*, u32, u32*) { __xLectureSeule(); }
void CIXVJLElement::xWrite(const void*, u32, u32*) { __xLectureSeule(); }
void CIXVJLElement::xSetSize(i64, eGROW) { __xLectureSeule(); }
void CIXVJLElement::xIncreaseSize(i64) { __xLectureSeule(); }
void CIXVJLElement::xWriteString(const wchar_t*, ...) { __xLectureSeule(); }
void CIXVJLElement::xWriteStringList(const wchar_t*, va_list) { __xLectureSeule(); }

const wchar_t* CIXVJLElement::pszGetName() const { return m_piElement->pszGetName(); }
i64 CIXVJLElement::oGetOffset() { return m_piElement->oGetOffset(); }
bool CIXVJLElement::bIsOpen() const { return m_piElement->bIsOpen(); }

}  // namespace vj

/*
 * Turns the packed link block of a library file into a table of link objects that are resolved on
 * demand. The Deserialise overloads fill the buffer from a file or another linker, then share one
 * parser that walks nested sections, checking each read against the end of its section. Links keep
 * just the position of their data, so the buffer must stay loaded after parsing for clGetBuffer to
 * serve them. A failed check empties the table.
 */
#include "vm/context/CDynamicLinker.h"

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/library/CVJLFile.h"
#include "vm/library/FormatVJL.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/types/CLinkEnumerationCombinaison.h"

namespace vj {

namespace {

constexpr unsigned int kCP_1252 = 1252;  // 8-bit names of older writers
constexpr u32 kLINK_ENUMERATION = 1;
constexpr u32 kLINK_COMBINAISON = 2;
// The smallest link section: its length field alone.
constexpr u64 kTAILLE_LINK_MIN = 4;

// A damaged link block: the reading stops here (caught by Deserialise).
struct SBlocEndommage {};

void xVerifie(bool b) {
  if (!b) throw SBlocEndommage{};
}

// Opens a section at the cursor; its end, which must lie inside the
// enclosing end.
unsigned int xDebutSection(CVJBuffer& cl, u64 nFinEnglobante) {
  // The four bytes of the length field must be present before the mark is read.
  xVerifie(cl.dwGetReste() >= 4);
  unsigned int nLongueur = 0;
  const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&cl, &nLongueur);
  // The length counts its own four bytes, so a value below 4 cannot be valid.
  xVerifie(nLongueur >= 4 && nFin <= nFinEnglobante);
  return nFin;
}

u32 xU32(CVJBuffer& cl, u64 nFin) {
  xVerifie(cl.dwGetOffset() + 4 <= nFin);
  u32 n = 0;
  cl >> n;
  return n;
}

void xChaine(CVJBuffer& cl, CTString& s, u64 nFin) {
  // The end is checked after the read, since the string's extent is not known before.
  xVerifie(cl.bReadString(s, CVJBuffer::MTS_LECTURE, kCP_1252) && cl.dwGetOffset() <= nFin);
}

}  // namespace

CDynamicLinker::~CDynamicLinker() { __VideLinks(); }

void CDynamicLinker::__VideLinks() {
  for (int i = 0; i < m_tabLink.nGetNbElement(); ++i) delete m_tabLink[i];
  m_tabLink.SupprimeToutEtLibere();
}

CLinkBase* CDynamicLinker::__pclGetLink(int i, CXError* pclErreur) {
  if (i < 0 || i >= m_tabLink.nGetNbElement()) return nullptr;
  CLinkBase* pcl = m_tabLink[i];
  return pcl != nullptr && pcl->vbVerifieValidite(*this, pclErreur) ? pcl : nullptr;
}

CVJBufferMark& CDynamicLinker::clGetBuffer(const CLinkBase* pclLink) {
  m_clBuffer.SeekNoResize(static_cast<long>(pclLink->nGetPosition()), CVJBuffer::BUFFER_SEEK_DEBUT);
  return m_clBuffer;
}

// Ownership passes at the call, even when the append throws: the link is deleted here, so the
// caller must not delete it.
void CDynamicLinker::AjouteLink(CLinkBase* pclLink) {
  try {
    m_tabLink.xAjoute(pclLink);
  } catch (...) {
    delete pclLink;
    throw;
  }
}

bool CDynamicLinker::Deserialise(CVJLFile& clFichier, CGestPOO* pclGestPOO, CXError* pclErreur) {
  if (m_bLu || pclGestPOO == nullptr) return true;
  m_clBuffer.ClearAll();
  // Cipher, packing and password are set before the load, ready for the decoding in the last
  // overload.
  m_clBuffer.SetCryptMethod(CVJBuffer::BUFFER_CRYPT_HOMEMADE);
  m_clBuffer.SetPackMethod(CVJBuffer::BUFFER_PACK_1);
  m_clBuffer.SetPassword(formatvjl::kMOT_DE_PASSE_LINK);
  clFichier.GetBufferLink(&m_clBuffer);
  const wchar_t* pszNom = clFichier.pszGetNomFichier();
  return Deserialise(pclGestPOO, pclErreur, pszNom != nullptr ? pszNom : L"");
}

bool CDynamicLinker::Deserialise(CDynamicLinker& clAutre, CGestPOO* pclGestPOO, CXError* pclErreur) {
  if (m_bLu || pclGestPOO == nullptr || &clAutre == this) return true;
  m_clBuffer = clAutre.m_clBuffer;
  return Deserialise(pclGestPOO, pclErreur);
}

bool CDynamicLinker::Deserialise(CGestPOO* pclGestPOO, CXError* pclErreur, const wchar_t* pszNom) {
  if (m_bLu || pclGestPOO == nullptr) return true;
  std::lock_guard<std::recursive_mutex> verrou(m_mutexResolution);
  __VideLinks();
  m_pclGestPOO = pclGestPOO;
  // Set before parsing, so a damaged block also counts as read and is not parsed again.
  m_bLu = true;
  CVJBufferMark& cl = m_clBuffer;
  try {
    if (cl.bIsCoded()) xVerifie(cl.__UncodeBuffer());
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    const u64 nTaille = cl.dwGetSize();
    if (nTaille == 0) return true;
    const unsigned int nFinBloc = xDebutSection(cl, nTaille);
    const u32 nVersion = xU32(cl, nFinBloc);
    const unsigned int nFinInterne = xDebutSection(cl, nFinBloc);
    // A version 1 block has no such word, and m_nEntete stays as it was.
    if (nVersion > 1) m_nEntete = xU32(cl, nFinInterne);
    const unsigned int nFinListe = xDebutSection(cl, nFinInterne);
    const u32 nNbLink = xU32(cl, nFinListe);
    // Refuses an impossible count before the loop allocates anything: with 40 bytes left, 10 links
    // pass and 11 (44 bytes) fail. The 64-bit product cannot wrap.
    xVerifie(static_cast<u64>(nNbLink) * kTAILLE_LINK_MIN <= nFinListe - cl.dwGetOffset());
    for (u32 i = 0; i < nNbLink; ++i) {
      const unsigned int nFinLink = xDebutSection(cl, nFinListe);
      const u32 nType = xU32(cl, nFinLink);
      CTString sPremier, sSecond;
      xChaine(cl, sPremier, nFinLink);
      xChaine(cl, sSecond, nFinLink);
      CLinkBase* pclLink = nullptr;
      if (nType == kLINK_ENUMERATION) {
        pclLink = new CLinkEnumeration(sPremier, sSecond);
      } else if (nType == kLINK_COMBINAISON) {
        pclLink = new CLinkCombinaison(*this, sPremier, sSecond);
      }
      // After both names the cursor stands on the link's data, the place clGetBuffer returns to.
      if (pclLink != nullptr) pclLink->SetPosition(static_cast<u32>(cl.dwGetOffset()));
      // A null entry is added too, which keeps numbers in step with the block: for kinds 1, 7, 2
      // the combination is still link 2.
      AjouteLink(pclLink);
      // Jumps over the link's data, left unread until the link is resolved.
      CVJBufferMark::s_ReadEndMark(&cl, nFinLink);
    }
    CVJBufferMark::s_ReadEndMark(&cl, nFinListe);
    CVJBufferMark::s_ReadEndMark(&cl, nFinInterne);
    CVJBufferMark::s_ReadEndMark(&cl, nFinBloc);
    return true;
  } catch (const SBlocEndommage&) {
  } catch (const CXError&) {
  }
  // A damaged block gives no link at all: the code that uses one then
  // fails on that use, never on a half-read table.
  __VideLinks();
  if (pclErreur != nullptr) {
    pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
    pclErreur->AddUserMessage(&gstMyModuleInfo0, formatvjl::kMSG_LECTURE, pszNom != nullptr ? pszNom : L"");
    pclErreur->AddDebugMessageNoFormat(L"VJL : bloc de liens endommage");
  }
  return false;
}

}  // namespace vj

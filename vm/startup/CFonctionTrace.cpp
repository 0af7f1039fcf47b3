/*
 * Sends trace texts to a file, a window, both or nowhere, as the bits of one state word say.
 * bTraceDebut sets those bits and prepares the outputs; bTrace starts the default output itself if
 * nothing was started, then writes to the file before the window. TraceFin resets the state
 * outside server mode. No file stays open between texts: each write opens, appends and closes.
 */
#include "vm/startup/CFonctionTrace.h"

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <string>
#include <sys/stat.h>

#include "include/IInterfaceObjetIHM.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/files/CXFile.h"
#include "util/platform/WinUtf8.h"
#include "vm/Source/CVM.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

constexpr unsigned char kBOM_UTF8[3] = {0xEF, 0xBB, 0xBF};

bool bFichierExiste(const std::string& sChemin) {
  struct stat st {};
  return ::stat(sChemin.c_str(), &st) == 0;
}

std::string sCheminUtf8(const wchar_t* psz) {
  std::string s;
  if (psz != nullptr) plateforme::bWideVersUTF8(psz, s);
  return s;
}

}  // namespace

bool CFonctionTrace::__bModeServeur() const {
  return m_pclMain != nullptr && (m_pclMain->m_nModeLancement & kMODE_LANCEMENT_SERVEUR) != 0;
}

// The two 16 compatibility types select the ANSI writer; any other type selects the UTF-8 one.
bool CFonctionTrace::s_bCodeUnicode(CVM* pclVM) {
  if (pclVM == nullptr) return true;
  CCompatAnsiUnicode cl;
  pclVM->vGetCompatAnsiUnicode(cl);
  return cl.nGetType() != CCompatAnsiUnicode::COMPAT_VERSION16 && cl.nGetType() != CCompatAnsiUnicode::COMPAT_COMPAT16;
}

bool CFonctionTrace::bTraceDebut(int nMode, const wchar_t* pszFichier, CVM* pclVM, CXError* pclErreur) {
  // 1.
  const bool bServeur = __bModeServeur();
  // The server drops the window bit, so 0xC becomes 0x4. The default applies only in the other
  // branch, so a server mode of 0 stays 0 and starts no output.
  if (bServeur) {
    nMode &= ~kMODE_FENETRE;
  } else if (nMode == 0) {
    nMode = kMODE_FENETRE;
  }
  // 2.
  if ((nMode & kMODE_IGNORE) != 0) {
    // Discard wins over the other options and is assigned, not added: mode 0x6 gives state 2, and
    // file or window bits from an earlier start are lost.
    m_nEtat = kETAT_IGNORE;
    return true;
  }
  // 3.
  if ((nMode & kMODE_FICHIER) != 0) {
    if (pszFichier != nullptr && pszFichier[0] != L'\0') {
      m_strFichier = pszFichier;
    } else {
      if (bServeur) return false;
      CTString strNom;
      strNom.printf(L"Trace_%s.txt", m_pclMain != nullptr ? m_pclMain->m_strNomProjet.pszGet() : L"");
      m_strFichier = strNom;
    }
    m_nEtat |= kETAT_FICHIER;
    const std::string sChemin = sCheminUtf8(m_strFichier.pszGet());
    bool bPrepare = true;
    if ((nMode & kMODE_SUPPRIME) != 0) {
      // A file that could not be deleted and is still there keeps its
      // content and its byte order mark.
      if (::unlink(sChemin.c_str()) != 0 && bFichierExiste(sChemin)) bPrepare = false;
    }
    // The empty text adds no line: it creates the file if needed, with its mark for Unicode code,
    // so that a Unicode open error shows at the start and not at the first trace.
    if (bPrepare && !__bEcritFichier(L"", pclVM, pclErreur)) return false;
  }
  // 4.
  if (bServeur || (nMode & (kMODE_FENETRE | kMODE_OPTION_FENETRE)) == 0) return true;
  // 5.
  m_nEtat |= kETAT_FENETRE;
  if (m_pclMain == nullptr) return false;
  // This must succeed before m_piObjetIHM is used; on failure the main machine's own error is
  // handed to the caller.
  if (!m_pclMain->bInitOBJVolee()) {
    if (pclErreur != nullptr && m_pclMain->pclGetErreurPrincipale() != nullptr) {
      pclErreur->Copy(*m_pclMain->pclGetErreurPrincipale());
    }
    return false;
  }
  return m_pclMain->m_piObjetIHM->vbOuvreFenetreTrace((nMode & kMODE_OPTION_FENETRE) != 0, pclVM, pclErreur);
}

bool CFonctionTrace::bTrace(const wchar_t* pszTexte, CVM* pclVM, CXError* pclErreur) {
  // 1.
  if (m_nEtat == kETAT_INACTIF || m_nEtat == kETAT_IGNORE) return true;
  // 2.
  if (m_nEtat == kETAT_NON_DEMARRE) {
    // First text without an explicit start. A server moves to state 16, which has neither output
    // bit, so this text and later ones return true unwritten; elsewhere mode 0 opens the window.
    if (__bModeServeur()) {
      m_nEtat = kETAT_SANS_SORTIE;
    } else if (!bTraceDebut(0, nullptr, pclVM, pclErreur)) {
      return false;
    }
  }
  // 3.
  if ((m_nEtat & kETAT_FICHIER) != 0 && !__bEcritFichier(pszTexte, pclVM, pclErreur)) return false;
  // 4.
  if ((m_nEtat & kETAT_FENETRE) != 0) {
    if (m_pclMain == nullptr) return false;
    if (!m_pclMain->bInitOBJVolee()) {
      if (pclErreur != nullptr && m_pclMain->pclGetErreurPrincipale() != nullptr) {
        pclErreur->Copy(*m_pclMain->pclGetErreurPrincipale());
      }
      return false;
    }
    return m_pclMain->m_piObjetIHM->vbTraceFenetre(pszTexte != nullptr ? pszTexte : L"", pclVM, pclErreur);
  }
  // 5.
  return true;
}

void CFonctionTrace::TraceFin() {
  // A server keeps its state, so a trace to a file goes on after this call.
  if (__bModeServeur()) return;
  if (m_pclMain != nullptr && m_pclMain->bInitOBJVolee()) m_pclMain->m_piObjetIHM->vFermeFenetreTrace();
  // The file bit goes too: the next bTrace starts again with the default window, even if a file
  // was in use.
  m_nEtat = kETAT_NON_DEMARRE;
}

bool CFonctionTrace::__bEcritFichier(const wchar_t* pszTexte, CVM* pclVM, CXError* pclErreur) {
  if (s_bCodeUnicode(pclVM)) return s_bEcritFichierUnicode(m_strFichier.pszGet(), pszTexte, pclErreur);
  return s_bEcritFichierAnsi(m_strFichier.pszGet(), pszTexte);
}

bool CFonctionTrace::s_bEcritFichierUnicode(const wchar_t* pszFichier, const wchar_t* pszTexte, CXError* pclErreur) {
  CXFile clFichier;
  signed char bCree = 0;
  // Copies the error while clFichier still exists, and returns false so that each failing step can
  // return it directly.
  auto bEchec = [&]() {
    if (pclErreur != nullptr && clFichier.pclGetXError() != nullptr) pclErreur->Copy(*clFichier.pclGetXError());
    return false;
  };
  if (!clFichier.bOpen(pszFichier, IXStream::ACCESS_ECRITURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_OUVRE_OU_CREE,
                       IXStream::FLAG_AUCUN, &bCree)) {
    return bEchec();
  }
  // An existing file is opened without being emptied, so the position must move to the end or the
  // new text would overwrite the old.
  if (!clFichier.bSeek(0, IXStream::SEEK_FIN)) return bEchec();
  u32 nEcrit = 0;
  // bCree is set only for a file this open created; an existing file, even an empty one, gets no
  // mark.
  if (bCree != 0 && !clFichier.bWrite(kBOM_UTF8, sizeof(kBOM_UTF8), &nEcrit)) return bEchec();
  if (pszTexte != nullptr && pszTexte[0] != L'\0') {
    std::string s;
    plateforme::bWideVersUTF8(pszTexte, s);
    s += "\r\n";
    if (!clFichier.bWrite(s.data(), static_cast<u32>(s.size()), &nEcrit)) return bEchec();
  }
  clFichier.Close();
  return true;
}

bool CFonctionTrace::s_bEcritFichierAnsi(const wchar_t* pszFichier, const wchar_t* pszTexte) {
  const std::string sChemin = sCheminUtf8(pszFichier);
  std::FILE* pf = std::fopen(sChemin.c_str(), "a");
  if (pf == nullptr) return true;
  if (pszTexte != nullptr && pszTexte[0] != L'\0') {
    // The multibyte form of the current locale; a character it cannot
    // hold becomes '?'.
    std::string s;
    std::mbstate_t st{};
    char sz[MB_LEN_MAX];
    for (const wchar_t* p = pszTexte; *p != L'\0'; ++p) {
      const std::size_t n = std::wcrtomb(sz, *p, &st);
      // The conversion state is unspecified after a failure, hence the reset before the next
      // character. In an ASCII-only locale, "aé" gives "a?".
      if (n == static_cast<std::size_t>(-1)) {
        s += '?';
        st = std::mbstate_t{};
      } else {
        s.append(sz, n);
      }
    }
    s += '\n';
    std::fwrite(s.data(), 1, s.size(), pf);
  }
  std::fclose(pf);
  return true;
}

}  // namespace vj

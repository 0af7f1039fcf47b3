// The language's imports and exports: a data file filled from a text, XML,
// JSON or spreadsheet file, written out as XML or JSON, and its current
// record turned into an XML or JSON text. Each checks its options against
// its own mask before any file is touched (72302), tells the topology
// collector of the file it reads or writes, and hands the work to the data
// access (text) or the table manager (the others).
#include <cstdlib>
#include <cstring>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "include/ICollecteurTopo.h"
#include "include/IGaugeControl.h"
#include "include/IVM.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

constexpr unsigned int kCTXIE_SOURCE = 41;
constexpr unsigned int kCTXIE_ERREUR_OPTION = 72302;

// The option masks; the marker of options left to their default is
// accepted with them.
constexpr u32 kCTXIE_TEXTE = 0xE87F;
constexpr u32 kCTXIE_XML_IMPORT = 0x2001;
constexpr u32 kCTXIE_XLS = 0xE82D;
constexpr u32 kCTXIE_MARQUE_IMPORT = 0x400;
constexpr u32 kCTXIE_XML_EXPORT = 0xD;
constexpr u32 kCTXIE_JSON_EXPORT = 0x5;
constexpr u32 kCTXIE_MARQUE_EXPORT = 0x2;
// The import's "made anew" bit, also given when its access is made.
constexpr u32 kCTXIE_CREE = 0x1;

// The kinds of file the topology collector is told of.
constexpr int kCTXIE_TOPO_TEXTE = 1;
constexpr int kCTXIE_TOPO_XML = 12;
constexpr int kCTXIE_TOPO_JSON = 32;

// The record-to-XML options of the three-argument form.
constexpr unsigned int kCTXIE_XML_ENREGISTREMENT = 127;

void CtxIE_xVerifieOptions(u32 nOptions, u32 nMasque, u32 nMarque, int nReference) {
  // The marker joins the accepted bits only when the options carry it. A bit left outside raises
  // the error, and nReference tells which entry point refused. With the mask 0x2001 and the marker
  // 0x400, options 0x2401 leave nothing over and pass, while 0x2003 leave 0x2 and fail. Options of
  // 0 pass whatever the mask.
  const u32 nAcceptees = nMasque | (nOptions & nMarque);
  if ((nOptions & ~nAcceptees) != 0) xThrowError(kCTXIE_SOURCE, static_cast<unsigned int>(nReference), kCTXIE_ERREUR_OPTION);
}

// The root element's name as the XML importer reads it (UTF-8).
std::string CtxIE_sUTF8(const wchar_t* psz) {
  std::string s;
  // Null and an empty name both give an empty string, so a caller for whom they differ must test
  // the pointer itself, as bHImporteXML2 does.
  if (psz == nullptr) return s;
  for (; *psz != 0; ++psz) {
    auto c = static_cast<u32>(*psz);
    // Surrogate values and values above 0x10FFFF have no UTF-8 form, so each becomes U+FFFD, the
    // replacement character. The unsigned cast sends a negative wchar_t into the second group too,
    // so the ranges below need no test for a sign.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes carry 5 + 6 bits: U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // Three bytes carry 4 + 6 + 6 bits: U+20AC gives E2 82 AC.
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Four bytes carry 3 + 6 + 6 + 6 bits: U+1F600 gives F0 9F 98 80.
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

// An 8-bit text handed to the caller, freed with FreeMemory.
char* CtxIE_pszNouveau(const std::string& s) {
  // The block comes from malloc and not from new because __bEnregistrementVersTexte may pass it to
  // realloc, which takes only blocks of the malloc family. The extra byte holds the terminating
  // zero, copied along from c_str().
  auto* p = static_cast<char*>(std::malloc(s.size() + 1));
  if (p == nullptr) throw std::bad_alloc();
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

}  // namespace

// Turns an import error into the small code that bHImporteTexte_55 gives its caller. The detail id
// wins, and the user error code counts only when that id is 0: a detail of 72123 gives 3 whatever
// the user code is. An error in no group gives 2.
int CContext::s_nCodeImporteTexte55(const CXError& clErreur) {
  const unsigned int n = clErreur.nGetDetailId() != 0 ? clErreur.nGetDetailId() : clErreur.nGetUserErrorCode();
  switch (n) {
    case 70114:
    case 70115:
    case 70116:
    case 70117:
    case 70529:
    case 72123:
      return 3;
    case 72302:
    case 72312:
      return 5;
    case 71036:
    case 72315:
      return 6;
    case 70407:
    case 70541:
    case 70548:
    case 72121:
    case 72122:
      return 7;
    case 70707:
    case 70708:
    case 70709:
      return 11;
    default:
      // The range ends just before the three numbers caught above: 70706 gives 14, 70707 gives 11,
      // and 70710 falls back to 2.
      return n >= 70701 && n <= 70706 ? 14 : 2;
  }
}

void CContext::__TopologieImportExport(int nGenre, const wchar_t* pszFichier) {
  ICollecteurTopo* piCollecteur = CInformationDLL::ms_piCollecteurTopo;
  // The collector is optional: without one nothing is recorded and the transfer goes on. A missing
  // VM does not stop the call, the collector then gets a null context with the file.
  if (piCollecteur == nullptr) return;
  IVM* piVM = piGetVM();
  piCollecteur->vAjouteRessource(piVM != nullptr ? piVM->piGetIInfoCtxCollecteur() : nullptr, nGenre, pszFichier);
}

void CContext::__xOuvreUtilisateur(const wchar_t* pszFichier) {
  // The program's access of the file, opened for reading when it is not
  // yet: the table manager's transfers take it as it is. Not the call's
  // access, so that the last used one stays as the transfer leaves it.
  (void)xpclGetUserDataAccess(pszFichier, eOPENTIME_LECTURE, 1, nullptr, 1, 0, true);
}

bool CContext::__bImporteTexte(int* pnCode, const wchar_t* pszFichier, const wchar_t* pszFichierTexte,
                               const wchar_t* pszRubriques, const wchar_t* pszSeparateurs, unsigned int nOptions,
                               IGaugeControl* piJauge) {
  // A non-null pnCode selects the coded form used by bHImporteTexte_55: the operation is marked
  // non-fatal, the access is made without the create bit, and the outcome is stored as a number.
  const bool bAncien = pnCode != nullptr;
  STAppel st;
  st.pszTable = pszFichier;
  st.bNonFatal = bAncien;
  // Kept outside the operation's body because the body can run again and the last release comes
  // after it: a new round must find the access that the one before left open.
  CDataAccess* pclAcces = nullptr;
  const auto Libere = [&] {
    if (pclAcces == nullptr) return;
    // The pointer is cleared before the close, so a later call of Libere finds null and does not
    // close the same access twice.
    CDataAccess* pcl = pclAcces;
    pclAcces = nullptr;
    m_clTableManager.CloseDataAccess(pcl);
  };
  // The result is kept instead of returned at once, so that the access is released after a success
  // and a failure alike.
  const bool b = bOperation(st, [&](STAppel&) {
    // 1.
    CtxIE_xVerifieOptions(nOptions, kCTXIE_TEXTE, kCTXIE_MARQUE_IMPORT, 1);
    // 2. The access of a previous round goes first.
    Libere();
    // Of the options, only bit 0x1 takes part in making the access, and the whole word goes to the
    // transfer below. The coded form passes 0 here even when that bit is set.
    pclAcces = __xpclGetNewDataAccess(pszFichier, nullptr, bAncien ? 0 : static_cast<int>(nOptions & kCTXIE_CREE));
    // 3.
    pclAcces->xConnectStatusItemSource(L"*", CDataAccess::kSTATUS_NOUVEAU, true);
    // 4.
    try {
      pclAcces->_xHImporteTexte(pszFichierTexte, pszRubriques, pszSeparateurs, nOptions, piJauge);
    } catch (CXError& e) {
      // The code has to be stored before the rethrow, since control does not come back here. The
      // exception itself still goes on to bOperation. Errors raised earlier in this body, such as
      // a refused option, do not pass through these handlers and store no code.
      if (bAncien) *pnCode = s_nCodeImporteTexte55(e);
      throw;
    } catch (...) {
      // An exception of another type has no error numbers to translate, so it gets the general
      // code.
      if (bAncien) *pnCode = 2;
      throw;
    }
    if (bAncien) {
      *pnCode = 0;
      // The coded form ends here, without the close and the topology call below. Its access is
      // closed by the Libere that follows the operation.
      return true;
    }
    // 5, 6.
    pclAcces->vxHFerme(true, false);
    // The collector is told after the import, so a text import that fails is not recorded. The
    // XML, JSON and spreadsheet forms tell it first and so record the file even when the transfer
    // then fails.
    __TopologieImportExport(kCTXIE_TOPO_TEXTE, pszFichierTexte);
    return true;
  });
  // 7.
  Libere();
  return b;
}

bool CContext::bHImporteTexte(const wchar_t* pszFichier, const wchar_t* pszFichierTexte, const wchar_t* pszRubriques,
                              const wchar_t* pszSeparateurs, unsigned int nOptions, IGaugeControl* piJauge) {
  return __bImporteTexte(nullptr, pszFichier, pszFichierTexte, pszRubriques, pszSeparateurs, nOptions, piJauge);
}

bool CContext::bHImporteTexte_55(int* pnCode, const wchar_t* pszFichier, const wchar_t* pszFichierTexte,
                                 const wchar_t* pszRubriques, const wchar_t* pszSeparateurs, unsigned int nOptions,
                                 IGaugeControl* piJauge) {
  // A local code is used because a null pointer passed on would select the plain form: a caller
  // that wants no code still gets the coded behaviour. It starts at 2, which is what a failure
  // before the transfer reports.
  int nCode = 2;
  const bool b =
      __bImporteTexte(&nCode, pszFichier, pszFichierTexte, pszRubriques, pszSeparateurs, nOptions, piJauge);
  if (pnCode != nullptr) *pnCode = nCode;
  return b;
}

bool CContext::bHImporteXML(const wchar_t* pszFichier, const wchar_t* pszFichierXML, const wchar_t* pszRubriques,
                            const wchar_t* pszAttributs, unsigned int nOptions, IGaugeControl* piJauge) {
  return bHImporteXML2(pszFichier, pszFichierXML, pszRubriques, pszAttributs, nOptions, piJauge, nullptr);
}

bool CContext::bHImporteXML2(const wchar_t* pszFichier, const wchar_t* pszFichierXML, const wchar_t* pszRubriques,
                             const wchar_t* pszAttributs, unsigned int nOptions, IGaugeControl* piJauge,
                             const wchar_t* pszRacine) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    // The check comes before the topology call, so refused options leave nothing in the collector.
    CtxIE_xVerifieOptions(nOptions, kCTXIE_XML_IMPORT, kCTXIE_MARQUE_IMPORT, 2);
    __TopologieImportExport(kCTXIE_TOPO_XML, pszFichierXML);
    // The importer receives a pointer into this string, so it must live until the call returns. A
    // null root stays null instead of becoming an empty name; bHImporteXML relies on this to say
    // that no root was given.
    const std::string sRacine = CtxIE_sUTF8(pszRacine);
    m_clTableManager.xHImportXML(pszFichier, pszFichierXML, pszRubriques, pszAttributs, nOptions, piJauge,
                                 pszRacine != nullptr ? sRacine.c_str() : nullptr);
    return true;
  });
}

bool CContext::bHImporteJSON(const wchar_t* pszFichier, const wchar_t* pszFichierJSON, const wchar_t* pszRubriques,
                             const wchar_t* pszAttributs, unsigned int nOptions, IGaugeControl* piJauge) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    __TopologieImportExport(kCTXIE_TOPO_JSON, pszFichierJSON);
    m_clTableManager.xHImportJSON(pszFichier, pszFichierJSON, pszRubriques, pszAttributs, nOptions, piJauge);
    return true;
  });
}

bool CContext::bHImporteXLS(const wchar_t* pszFichier, const wchar_t* pszFichierXLS, int nFeuille,
                            const wchar_t* pszRubriques, unsigned int nOptions, IGaugeControl* piJauge) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    CtxIE_xVerifieOptions(nOptions, kCTXIE_XLS, kCTXIE_MARQUE_IMPORT, 3);
    __TopologieImportExport(kCTXIE_TOPO_XML, pszFichierXLS);
    m_clTableManager.xHImportXLS(pszFichier, pszFichierXLS, nFeuille, pszRubriques, nOptions, piJauge);
    return true;
  });
}

bool CContext::bHExporteXML(const wchar_t* pszFichier, const wchar_t* pszFichierXML, const wchar_t* pszRubriques,
                            unsigned int nOptions, IGaugeControl* piJauge) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    // The order matters: refused options stop the export before the collector is told and before
    // the access is opened, and the access must be open before the table manager starts the
    // transfer.
    CtxIE_xVerifieOptions(nOptions, kCTXIE_XML_EXPORT, kCTXIE_MARQUE_EXPORT, 4);
    __TopologieImportExport(kCTXIE_TOPO_XML, pszFichierXML);
    __xOuvreUtilisateur(pszFichier);
    m_clTableManager.xHExportXML(pszFichier, pszFichierXML, pszRubriques, nOptions, piJauge);
    return true;
  });
}

bool CContext::bHExporteJSON(const wchar_t* pszFichier, const wchar_t* pszFichierJSON, const wchar_t* pszRubriques,
                             unsigned int nOptions, IGaugeControl* piJauge) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    CtxIE_xVerifieOptions(nOptions, kCTXIE_JSON_EXPORT, kCTXIE_MARQUE_EXPORT, 5);
    __TopologieImportExport(kCTXIE_TOPO_JSON, pszFichierJSON);
    __xOuvreUtilisateur(pszFichier);
    m_clTableManager.xHExportJSON(pszFichier, pszFichierJSON, pszRubriques, nOptions, piJauge);
    return true;
  });
}

template <typename F>
bool CContext::__bEnregistrementVersTexte(char** ppszTexte, const wchar_t* pszFichier, F&& fEcrit) {
  // Cleared before the operation, so that the code after it does not mistake an old value of the
  // caller's variable for a block made by this call.
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  st.pszTable = pszFichier != nullptr ? pszFichier : L"";
  const bool b = bOperation(st, [&](STAppel&) {
    __xOuvreUtilisateur(pszFichier);
    std::string s;
    // The writer fills a local string and the caller's block is made from it afterwards, so a
    // writer that throws hands over no partial text.
    fEcrit(&s);
    if (ppszTexte != nullptr) {
      if (*ppszTexte != nullptr) FreeMemory(*ppszTexte);
      *ppszTexte = CtxIE_pszNouveau(s);
    }
    // Reached only once the text is made; a writer that throws skips this reset.
    m_clTableManager.SetLastUsedDataAccess(nullptr);
    return true;
  });
  // A failure leaves an empty text (the block already there made one byte).
  if (ppszTexte != nullptr && m_clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE && !b) {
    if (*ppszTexte != nullptr) {
      void* p = std::realloc(*ppszTexte, 1);
      if (p != nullptr) *ppszTexte = static_cast<char*>(p);
      **ppszTexte = 0;
    } else {
      *ppszTexte = static_cast<char*>(std::calloc(1, 1));
    }
  }
  return b;
}

bool CContext::bHEnregistrementVersXML(char** ppszXML, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                       unsigned int nOptions) {
  // The lambda supplies only the format; the opening, the hand-over and the failure handling are
  // shared with the JSON form. Capturing by reference holds because the helper runs it before
  // returning.
  return __bEnregistrementVersTexte(ppszXML, pszFichier, [&](std::string* ps) {
    m_clTableManager.xHEnregistrementVersXML(ps, pszFichier, pszRubriques, nOptions);
  });
}

bool CContext::bHEnregistrementVersXML(char** ppszXML, const wchar_t* pszFichier, const wchar_t* pszRubriques) {
  return bHEnregistrementVersXML(ppszXML, pszFichier, pszRubriques, kCTXIE_XML_ENREGISTREMENT);
}

bool CContext::bHEnregistrementVersJSON(char** ppszJSON, const wchar_t* pszFichier, const wchar_t* pszRubriques) {
  return __bEnregistrementVersTexte(ppszJSON, pszFichier, [&](std::string* ps) {
    m_clTableManager.xHEnregistrementVersJSON(ps, pszFichier, pszRubriques);
  });
}

}  // namespace vj

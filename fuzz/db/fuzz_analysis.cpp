// The content of an analysis file as the reader decodes it: the input is the
// decoded content (its checksum set again unless the first byte after it is
// odd, so that the rest of the reader is reached), coded as stored and
// opened from memory. Properties: a refused content fails with one of the
// container's messages and system code 0, leaving the analysis closed; an
// opened one keeps at most 65,535 entries a table, finds every key it holds,
// and every lookup of a table, item, component, link, connection or group
// (also by identifier), and every walk of the libraries, triggers, views and
// enumerations, either reads inside the content or fails with the
// container's short-read or seek error, its description then left unfilled;
// so do the shared table records (items with their thumbnail chain, links,
// triggers, full-text indexes), each holding its cache's reference; a table
// found by a two-character key of the abbreviations table is the one its
// record names, whatever the cache held. The same bytes, read as
// one library, trigger, view and enumeration record from offset 0, read
// inside the content (a view's or an enumeration's inside its marked
// section) or fail with the short-read error, no section limit left behind.
// The opened analysis over the content builds the descriptions of its first
// tables and lists its tables and connections, or refuses with an error.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "db/access/CLinkCache.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDANALYSE.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "db/analysis/CVJDInfoLibrary.h"
#include "db/analysis/CVJDInfoVue.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/DossierTemporaire.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

bool FuzzAna_bErreurConteneur(const CXError& e) {
  if (e.dwGetSystemErrorCode() != 0) return false;
  for (unsigned n : {28015u, 28018u, 28019u, 28023u, 28142u, 28143u})
    if (test::bAMessage(e, n)) return true;
  return false;
}

// A table holds at most the format's count, and every key it holds is found.
void FuzzAna_VerifieTable(const CHashTableBounce& cl) {
  Verifie(cl.dwGetNumElement() <= 65535u);
  const CHashTableBounce::_stELEMENT* p = cl.pGetElements();
  unsigned nVus = 0;
  for (unsigned i = 0; i < cl.nGetNbSlots(); ++i) {
    if (p[i].nPrecedent == CHashTableBounce::kLibre) continue;
    ++nVus;
    void* pValue = nullptr;
    Verifie(cl.bGetElement(p[i].pKey, &pValue, nullptr));
  }
  Verifie(nVus == cl.dwGetNumElement());
}

// One record of each kind from offset 0 of the raw bytes.
void FuzzAna_Enregistrements(const uint8_t* pData, size_t n) {
  CVJBufferMutex cl;
  cl.SetAll(pData, static_cast<unsigned long>(n));
  auto Lit = [&](auto f) {
    cl.SeekNoResize(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    try {
      f();
    } catch (const CXError& e) {
      Verifie(e.dwGetSystemErrorCode() == 0 && test::bAMessage(e, 28023));
    }
    Verifie(cl.dwGetOffset() <= n);
    Verifie(cl.dwGetLimite() == ~u64{0});
  };
  const u16 wVersion = n > 0 && (pData[0] & 1) != 0 ? u16{2560} : u16{2559};
  Lit([&] {
    stVJDLibrary st;
    st.Read(&cl, wVersion);
    Verifie(st.clBuffer.size() <= n);
  });
  Lit([&] {
    stVJDTrigger st;
    st.Read(&cl, wVersion);
    Verifie(st.szProcedure[stVJDTrigger::kTAILLE_PROCEDURE - 1] == 0 && st.szNom[stVJDTrigger::kTAILLE_NOM - 1] == 0);
  });
  Lit([&] {
    CVJDInfoVue clVue;
    clVue.stGet().Read(&cl, wVersion);
    u32 nFin = 0;
    std::memcpy(&nFin, pData, 4);
    Verifie(cl.dwGetOffset() == nFin);
    CVJDInfoRubriqueVue clMembre;
    for (const stVJDInfoRubriqueVue& st : clVue.stGet().tabRubriques) {
      Verifie(clVue.bGetInfoRubrique(st.sNom.pszGet(), &clMembre) && clMembre.bRempli());
    }
  });
  Lit([&] {
    CVJDInfoEnumCombi clEnum;
    clEnum.stGet().Read(&cl, wVersion);
    CVJDInfoOptionEnumCombi clOption;
    for (const stVJDInfoOptionEnumCombi& st : clEnum.stGet().tabOptions) {
      Verifie(clEnum.bGetInfoOptionParIdentifiant(st.qwIdent, &clOption) && clOption.bRempli());
      Verifie(clEnum.bGetInfoOption(st.sNom.pszGet(), nullptr));
    }
  });
}

}  // namespace

// The opened analysis over the same content: the descriptions of its first
// tables, with and without links, are built and cached or refused with the
// container's or the analysis's error (nothing cached then); the listings of
// tables and connections are complete or empty.
void FuzzAna_Descriptions(const CSimpleBuffer& clContenu) {
  CAnalysis cl;
  try {
    cl.xOpen(L"fuzz.vjd", nullptr, &clContenu, L"fuzz");
  } catch (const CXError& e) {
    Verifie(FuzzAna_bErreurConteneur(e) || e.nGetUserErrorCode() == 70111);
    return;
  }
  CTableManager clManager;
  CLinkCache clLiens;
  CVJDInfoFichier* pFichier = nullptr;
  for (u16 i = 0; i < 4; ++i) {
    try {
      if (!cl.xbGetInfoFichier(i, &pFichier)) continue;
    } catch (const CXError& e) {
      Verifie(FuzzAna_bErreurConteneur(e));
      continue;
    }
    std::wstring sNom(pFichier->pszGetNom());
    const int nRubriques = pFichier->wGetNbRubrique();
    pFichier->Release();
    for (bool bLiens : {true, false}) {
      const int nAvant = cl.nGetNbTableDescCache(bLiens);
      try {
        CTableDesc* p = cl.xpclGetTableDesc(&clManager, &clLiens, sNom.c_str(), bLiens, false);
        Verifie(p->nGetNumItems() == nRubriques || sNom.empty());
        Verifie(cl.nGetNbTableDescCache(bLiens) >= 1);
      } catch (const CXError&) {
        // Whatever the error, nothing half-built stays.
        Verifie(cl.nGetNbTableDescCache(bLiens) == nAvant);
      }
    }
  }
  for (int eKind : {0, 1}) {
    CAnalysis::_stTABLEDESCRIPTION* pListe = nullptr;
    u32 nNombre = 0;
    try {
      cl.xCompleteObjectList(eKind, CAnalysis::kOPTION_DETAIL, &pListe, 0, &nNombre, nullptr, true, L"\t");
      Verifie(nNombre == 0 || pListe != nullptr);
      CAnalysis::s_FreeListe(pListe, nNombre);
    } catch (const CXError&) {
      Verifie(nNombre == 0 && pListe == nullptr);
    }
  }
  clLiens.ClearLinkCache();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  std::string s(reinterpret_cast<const char*>(pData), n);
  FuzzAna_Enregistrements(pData, n);
  if (n > 8 && (pData[8] & 1) == 0) {
    const u32 dw = vjd::dwChecksum(pData, n);
    std::memcpy(s.data() + 4, &dw, 4);
  }
  CVJBuffer clCode(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 1, vjd::pszGetMotDePasseBuffer());
  clCode.DefineFirstCodedByte(vjd::kPREMIER_OCTET_CODE);
  clCode.Set(s.data(), static_cast<unsigned long>(s.size()));
  clCode.ForceCode();
  CSimpleBuffer clContenu(clCode.pGetBuffer(), static_cast<unsigned long>(clCode.dwGetSize()));

  CVJDANALYSE cl;
  try {
    cl.xOuvreVJD(&clContenu, L"fuzz.vjd");
  } catch (const CXError& e) {
    Verifie(FuzzAna_bErreurConteneur(e));
    Verifie(!cl.bIsOpen());
    return 0;
  }
  Verifie(cl.bIsOpen());
  Verifie(CVJDANALYSE::s_bVersionAcceptable(cl.wGetVersion()));
  const u64 nTaille = cl.pclGetBuffer()->dwGetSize();
  Verifie(nTaille == n);
  Verifie(cl.wGetTailleExtension() <= 144);
  const CHashTableBounce* apTables[] = {&cl.clFichiers().clNoms(), &cl.clFichiers().clGUIDs(),
                                       &cl.clFichiers().clJetons(), &cl.clFichiers().clIndices(),
                                       &cl.clLiaisons().clNoms(),   &cl.clConnexions(),
                                       &cl.clAbreviations(),        &cl.clGroupes(),
                                       &cl.clTriggers(),            &cl.clVues()};
  for (const CHashTableBounce* p : apTables) FuzzAna_VerifieTable(*p);
  // The identifiers of the records by index: inside the content or refused.
  for (u32 i = 0; i < 64; ++i) {
    for (CVJDObjectManager* pGest : {&cl.clFichiers(), &cl.clLiaisons()}) {
      i64 ll = 0;
      try {
        pGest->xbGetInfoJeton(i, &ll, cl.wGetVersion());
      } catch (const CXError& e) {
        Verifie(FuzzAna_bErreurConteneur(e));
      }
      Verifie(cl.pclGetBuffer()->dwGetOffset() <= nTaille);
    }
  }
  // Each record kind through its lookup: read inside the content or refused,
  // the object then left unfilled.
  auto Essaie = [&](auto f, auto* pDescription) {
    try {
      const bool b = f();
      Verifie(b == pDescription->bRempli());
    } catch (const CXError& e) {
      Verifie(FuzzAna_bErreurConteneur(e));
      Verifie(!pDescription->bRempli());
    }
    Verifie(cl.pclGetBuffer()->dwGetOffset() <= nTaille);
  };
  CVJDInfoLiaison clLien(&cl);
  CVJDInfoConnexion clCnx(&cl);
  CVJDInfoGroupe clGroupe(&cl);
  for (u32 i = 0; i < 16; ++i) Essaie([&] { return cl.xbGetInfoLiaison(i, &clLien); }, &clLien);
  // Table records have no filled flag: a found record reads inside the content.
  for (u32 i = 0; i < 16; ++i) {
    stVJDINFOFICHIER st;
    try {
      if (cl.xbGetInfoFichier(i, &st)) {
        Verifie(st.tabIndexFullText.size() <= nTaille);
        CVJDInfoRubrique clRub(&cl);
        for (u32 j = 0; j < 4; ++j) {
          try {
            const bool bTrouve = cl.xbGetInfoRubrique(st, j, &clRub);
            Verifie(bTrouve == clRub.bRempli());
            CVJDComposante clComposante(&cl);
            if (clRub.bRempli()) clRub.xbGetComposante(&clComposante);
          } catch (const CXError& e) {
            Verifie(FuzzAna_bErreurConteneur(e));
          }
        }
      }
    } catch (const CXError& e) {
      Verifie(FuzzAna_bErreurConteneur(e));
    }
    Verifie(cl.pclGetBuffer()->dwGetOffset() <= nTaille);
  }
  // Shared table records through the cache: a found one holds a reference
  // for the caller and one for the cache; its items, thumbnail chain, links,
  // triggers and full-text indexes read inside the content or fail with the
  // container's error.
  for (u16 i = 0; i < 16; ++i) {
    CVJDInfoFichier* pFichier = nullptr;
    try {
      if (!cl.xbGetInfoFichier(i, &pFichier)) {
        Verifie(pFichier == nullptr);
        continue;
      }
    } catch (const CXError& e) {
      Verifie(FuzzAna_bErreurConteneur(e));
      Verifie(pFichier == nullptr);
      continue;
    }
    Verifie(pFichier->nRef() >= 2);
    try {
      CVJDInfoRubrique clRub(&cl);
      for (u16 j = 0; j <= pFichier->wGetNbRubrique() && j < 32; ++j) {
        const bool b = pFichier->xbGetInfoRubrique(j, &clRub);
        Verifie(b == clRub.bRempli());
        Verifie(clRub.nGetNbVignette() <= static_cast<int>(nTaille));
        if (b) Verifie(pFichier->bRubriqueExiste(clRub.stGet().sNom.pszGet()) || clRub.stGet().sNom.bEstVide());
      }
      pFichier->xbGetInfoRubrique(L"A[2]", &clRub);
      CVJDInfoLiaison clL(&cl);
      for (u16 j = 0; j <= pFichier->nGetNbLiaison() && j < 32; ++j) pFichier->xbGetInfoLiaison(j, &clL);
      Verifie(pFichier->hGetJetonLiaison(pFichier->nGetNbLiaison()) == 0);
      CVJDInfoTrigger clT(&cl);
      for (u16 j = 0; j < pFichier->nGetNbTrigger() && j < 32; ++j) pFichier->xbGetInfoTrigger(j, &clT);
      CVJDInfoIndexFullText clFT;
      for (u32 j = 0; j <= pFichier->dwGetNbIndexFullText() && j < 8; ++j)
        Verifie(pFichier->bGetIndexFullText(j, &clFT) == (j < pFichier->dwGetNbIndexFullText()));
      pFichier->bGetIndexFullTextParRubriques(L"A\tB", &clFT);
    } catch (const CXError& e) {
      Verifie(FuzzAna_bErreurConteneur(e));
    }
    Verifie(cl.pclGetBuffer()->dwGetOffset() <= nTaille);
    pFichier->Release();
  }
  // Tables by the keys of the abbreviations table, each twice (the second
  // time from the cache): read inside the content or refused, and a
  // two-character key finds the table whose identifier its record holds,
  // whatever the cache held before: the cache is emptied and given first the
  // tables whose names are of two characters.
  cl.clCacheFichiers().EmptyCache();
  {
    const CVJDHashTableStr& clNoms = cl.clFichiers().clNoms();
    const CHashTableBounce::_stELEMENT* p = clNoms.pGetElements();
    for (unsigned i = 0, k = 0; i < clNoms.nGetNbSlots() && k < 16; ++i) {
      if (p[i].nPrecedent == CHashTableBounce::kLibre) continue;
      ++k;
      const auto* psz = static_cast<const wchar_t*>(p[i].pKey);
      if (psz[0] == 0 || psz[1] == 0 || psz[2] != 0) continue;
      CVJDInfoFichier* pFichier = nullptr;
      try {
        i64 hJeton = 0;
        if (clNoms.xbGetInfoJeton(cl.pclGetBuffer(), psz, &hJeton, cl.wGetVersion()) &&
            cl.xbGetInfoFichier(hJeton, &pFichier))
          pFichier->Release();
      } catch (const CXError& e) {
        Verifie(FuzzAna_bErreurConteneur(e));
      }
    }
  }
  {
    const CHashTableBounce::_stELEMENT* p = cl.clAbreviations().pGetElements();
    for (unsigned i = 0, k = 0; i < cl.clAbreviations().nGetNbSlots() && k < 16; ++i) {
      if (p[i].nPrecedent == CHashTableBounce::kLibre) continue;
      ++k;
      const auto* psz = static_cast<const wchar_t*>(p[i].pKey);
      const bool bAbr = psz[0] != 0 && psz[1] != 0 && psz[2] == 0;
      for (int nFois = 0; nFois < 2; ++nFois) {
        CVJDInfoFichier* pFichier = nullptr;
        try {
          i64 hJeton = 0;
          const bool bJeton = cl.clAbreviations().xbGetInfoJeton(cl.pclGetBuffer(), psz, &hJeton, cl.wGetVersion());
          if (cl.xbGetInfoFichier(psz, &pFichier)) {
            Verifie(pFichier != nullptr && pFichier->nRef() >= 1);
            if (bAbr && bJeton) Verifie(pFichier->hGetJeton() == hJeton);
          } else {
            Verifie(pFichier == nullptr);
          }
        } catch (const CXError& e) {
          Verifie(FuzzAna_bErreurConteneur(e));
          Verifie(pFichier == nullptr);
        }
        if (pFichier != nullptr) pFichier->Release();
        Verifie(cl.pclGetBuffer()->dwGetOffset() <= nTaille);
      }
    }
  }
  Verifie(cl.clCacheFichiers().nGetNbRecords() <= cl.clFichiers().nNbElement());
  {
    const CHashTableBounce::_stELEMENT* p = cl.clConnexions().pGetElements();
    for (unsigned i = 0; i < cl.clConnexions().nGetNbSlots() && i < 64; ++i) {
      if (p[i].nPrecedent == CHashTableBounce::kLibre) continue;
      const i64 ll = *static_cast<const i64*>(p[i].pKey);
      Essaie([&] { return cl.xbGetInfoConnexion(ll, &clCnx); }, &clCnx);
    }
    p = cl.clGroupes().pGetElements();
    for (unsigned i = 0; i < cl.clGroupes().nGetNbSlots() && i < 64; ++i) {
      if (p[i].nPrecedent == CHashTableBounce::kLibre) continue;
      const auto* psz = static_cast<const wchar_t*>(p[i].pKey);
      Essaie([&] { return cl.xbGetInfoGroupe(psz, &clGroupe); }, &clGroupe);
    }
  }
  // Every library, trigger, view and enumeration through its walk, and the
  // groups by identifier.
  {
    CVJDInfoLibrary clLib(&cl);
    CVJDInfoTrigger clTrig(&cl);
    CVJDInfoVue clVue;
    CVJDInfoEnumCombi clEnum;
    CVJDInfoGroupe clGroupeJ(&cl);
    auto Parcourt = [&](void* pCurseur, auto f, auto* pDescription) {
      for (int i = 0; i < 64; ++i) {
        bool bSuite = false;
        try {
          bSuite = pCurseur != nullptr && f(&pCurseur);
          Verifie(!bSuite || pDescription->bRempli());
        } catch (const CXError& e) {
          Verifie(FuzzAna_bErreurConteneur(e));
          bSuite = pCurseur != nullptr;
        }
        Verifie(cl.pclGetBuffer()->dwGetOffset() <= nTaille);
        Verifie(cl.pclGetBuffer()->dwGetLimite() == ~u64{0});
        if (!bSuite) break;
      }
    };
    Parcourt(cl.StartEnumLibrary(), [&](void** pp) { return cl.xbEnumNextLibrary(pp, &clLib); }, &clLib);
    Parcourt(cl.StartEnumTrigger(), [&](void** pp) { return cl.xbEnumNextTrigger(pp, &clTrig); }, &clTrig);
    Parcourt(cl.StartEnumVue(), [&](void** pp) { return cl.xbEnumNextVue(pp, &clVue); }, &clVue);
    Parcourt(cl.StartEnumEnumCombi(), [&](void** pp) { return cl.xbEnumNextEnumCombi(pp, &clEnum); }, &clEnum);
    for (i64 ll = 0; ll < 4; ++ll) Essaie([&] { return cl.xbGetInfoGroupe(ll, &clGroupeJ); }, &clGroupeJ);
  }
  // A second open of the same content gives the same tables.
  const int nFichiers = cl.clFichiers().nNbElement();
  cl.xOuvreVJD(&clContenu, L"fuzz.vjd");
  Verifie(cl.clFichiers().nNbElement() == nFichiers);
  FuzzAna_Descriptions(clContenu);
  return 0;
}

/*
 * Tells whether an open library is the one asked for, reads resources and information values from
 * it, and keeps each context's record of its use. The constructors fix the identity that the three
 * bCorrespond forms compare: path, container or module, with an offset or number.
 * eGetBlocRessource finds an index entry first, then reads its data by one of two routes,
 * according to the entry's type. A context record points to the physical file without releasing
 * it, but holds one reference on its project description, which passes through SetInfoProjet.
 */
#include "vm/context/CFichierVJLPhysique.h"

#include "vm/project/CInfoProjet.h"

#include <memory>
#include <mutex>

#include "util/any/CAny.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CEltProjetFile.h"
#include "util/strings/StringCompare.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CDumpBuffer.h"

namespace vj {

namespace {

constexpr u16 kANY_BOOLEEN = 1;
constexpr u16 kANY_ENTIER4 = 8;
constexpr u32 kTYPE_FICHIER_ELEMENT = 5;  // an entry kept as a project element file
constexpr u8 kPARTIE_RESSOURCE = 3;

// A null name counts as empty, so null and an empty name are equal.
bool bMemeNom(const wchar_t* a, const wchar_t* b) {
  return STR_nCompareW(a != nullptr ? a : L"", b != nullptr ? b : L"", 1) == 0;
}

// The type is set before the value is written through pclGetKind(). Booleans are handed over as
// the same four bytes as integers.
void Entier(CAny* pcl, u16 nType, u32 n) {
  pcl->__SetType(nType);
  pcl->pclGetKind()->SetValue(&n, sizeof(n));
  pcl->SetFlags(0);
}

}  // namespace

CFichierVJLPhysique::CFichierVJLPhysique(long long nOffset, CFichierVJLPhysique* pclConteneur)
    : m_oOffset(nOffset), m_pclConteneur(pclConteneur) {}

// The offset stays 0 and the container null, so only m_pstModule tells such a library from a plain
// file at offset 0.
CFichierVJLPhysique::CFichierVJLPhysique(const _stMyModuleInfo* pstModule, HINSTANCE__* hModule,
                                         const wchar_t* pszNom, unsigned int nNumero)
    : m_pstModule(pstModule), m_hModule(hModule), m_sNomRessource(pszNom != nullptr ? pszNom : L""),
      m_nNumero(nNumero) {}

bool CFichierVJLPhysique::bCorrespond(const wchar_t* pszChemin, long long nOffset) const {
  // A library of a module resource or inside a container has no path.
  if (m_pstModule != nullptr || m_pclConteneur != nullptr) return false;
  return m_oOffset == nOffset && bMemeNom(pszGetNomFichier(), pszChemin);
}

bool CFichierVJLPhysique::bCorrespond(const CFichierVJLPhysique* pclConteneur, long long nOffset) const {
  // Without the null test, a null container would match a library that has none and lies at the
  // same offset.
  return pclConteneur != nullptr && m_pclConteneur == pclConteneur && m_oOffset == nOffset;
}

bool CFichierVJLPhysique::bCorrespond(const _stMyModuleInfo* pstModule, HINSTANCE__* hModule, const wchar_t* pszNom,
                                      unsigned int nNumero) const {
  // A library read from a file has a null module and handle, number 0 and no resource name; the
  // first test keeps a null request from matching it.
  return m_pstModule != nullptr && m_pstModule == pstModule && m_hModule == hModule && m_nNumero == nNumero &&
         bMemeNom(m_sNomRessource.pszGet(), pszNom);
}

int CFichierVJLPhysique::eGetBlocRessource(STRechercheBlocRessource* pst, CXError* pclErreur) {
  const bool bRouvre = bGetFermeApresUsage();
  // A failed reopening returns before stReferme exists, so Referme is called only after a
  // successful bReouvre.
  if (bRouvre && !bReouvre(0, pclErreur)) return 2;
  struct STReferme {
    CFichierVJLPhysique* p;
    bool b;
    ~STReferme() {
      if (b) p->Referme(0);
    }
  } stReferme{this, bRouvre};

  CVJLIndex* p = nullptr;
  // A name takes precedence over the identifier. Each form can give back the other key: a search
  // by name yields the identifier, a search by identifier the name.
  if (pst->pszNom != nullptr) {
    p = pclGetIndexRes(pst->pszNom, pst->pszFichier);
    if (p != nullptr && pst->pnIdentifiantSortie != nullptr) *pst->pnIdentifiantSortie = p->m_nIdRessource;
  } else {
    p = pclGetIndexRes(pst->nIdentifiant);
    if (p != nullptr && pst->pclNomSortie != nullptr) *pst->pclNomSortie = p->pszGetNomLogique();
  }
  if (p == nullptr) return 1;
  // Set as soon as the entry is found, so it is also filled when the reading below fails with 2.
  pst->pclFichierTrouve = this;
  // Without an output buffer the call is a mere lookup: 0 means the entry exists, and no data is
  // read.
  if (pst->pclBufferSortie == nullptr) return 0;

  const wchar_t* pszNom = p->pszGetNomLogique();
  // Only the low four bits select the route: 0x15 and 0x05 both give 5.
  if ((p->eGetType() & 0xF) == kTYPE_FICHIER_ELEMENT) {
    // The lock lasts until the element's part has been read and its error copied, not just for the
    // opening.
    std::lock_guard<std::recursive_mutex> verrou(clGetMutex());
    CEltProjetFile* pclElt = pclOuvreEltProjetFile(p, pclErreur);
    if (pclElt == nullptr) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, formatvjl::kERR_RESSOURCE, pszNom);
        pclErreur->AddDebugMessageNoFormat(L"Echec ouverture");
      }
      return 2;
    }
    int nPartie = pclElt->nType2Partie(kPARTIE_RESSOURCE);
    // A negative answer means no part number was obtained for this kind; part 1 is read instead.
    if (nPartie < 0) nPartie = 1;
    if (!pclElt->bGetPartie(nPartie, pst->pclBufferSortie, static_cast<int>(pst->eLangue), nullptr,
                            CEltProjetFile::LANGUE_PREFEREE_TABLE)) {
      if (pclErreur != nullptr) {
        // The element's own error is copied first, so that the user message naming the resource is
        // then applied to it.
        if (pclElt->pclGetXError() != nullptr) pclErreur->Copy(pclElt->pclGetXError());
        pclErreur->ChangeUserError(&gstMyModuleInfo0, formatvjl::kERR_RESSOURCE, pszNom);
        pclErreur->AddDebugMessageNoFormat(L"Echec lecture");
      }
      return 2;
    }
    return 0;
  }
  if (!bGetRessourceElement(p, pst->pclBufferSortie, 0, static_cast<u32>(pst->eLangue), pclErreur)) {
    if (pclErreur != nullptr) pclErreur->AddDebugMessageNoFormat(L"Echec ressource");
    return 2;
  }
  return 0;
}

// bAnsi affects only the text values; the integer and boolean ones ignore it.
void CFichierVJLPhysique::RemplitInformation(int nInfo, CAny* pclValeur, bool bAnsi) const {
  switch (nInfo) {
    case 1: s_RemplitTexte(pclValeur, pszGetNomFichier(), bAnsi); break;
    case 2:
    case 3: s_RemplitTexte(pclValeur, pszGetVersion(), bAnsi); break;
    case 4: s_RemplitTexte(pclValeur, pszGetVersionCompatible(), bAnsi); break;
    case 5: s_RemplitTexte(pclValeur, pszGetLibelle(), bAnsi); break;
    case 6: s_RemplitTexte(pclValeur, pszGetDescription(), bAnsi); break;
    case 7: s_RemplitTexte(pclValeur, pszGetSociete(), bAnsi); break;
    case 8: s_RemplitTexte(pclValeur, pszGetCopyright(), bAnsi); break;
    case 9: s_RemplitTexte(pclValeur, pszGetVersionVI(), bAnsi); break;
    case 10: Entier(pclValeur, kANY_ENTIER4, 5); break;
    case 11: s_RemplitTexte(pclValeur, L"", bAnsi); break;
    case 12: Entier(pclValeur, kANY_BOOLEEN, 0); break;
    case 13: Entier(pclValeur, kANY_ENTIER4, dwGetNumeroPatch()); break;
    case 14: Entier(pclValeur, kANY_BOOLEEN, vbComposantGlobal() ? 1 : 0); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------

CFichierVJLContexte::CFichierVJLContexte(CFichierVJLPhysique* pclFichier, ETypeVJL eType, CEnsembleBase* pclEnsemble)
    : m_pclFichier(pclFichier), m_eType(eType), m_pclEnsemble(pclEnsemble) {}

// The class manager, the initialised flag and the project description are not taken over: the new
// record needs its own InitDynamicLinker and SetInitialise, and the description's single reference
// stays with the other record.
CFichierVJLContexte::CFichierVJLContexte(const CFichierVJLContexte* pclAutre, CEnsembleBase* pclEnsemble)
    : m_nMot(pclAutre->m_nMot),
      m_pclFichier(pclAutre->m_pclFichier),
      m_eType(pclAutre->m_eType),
      m_pclEnsemble(pclEnsemble) {}

bool CFichierVJLContexte::InitDynamicLinker(CGestPOO* pclGestPOO, CXError* pclErreur) {
  // A null manager leaves the recorded one in place, but the linker still receives the null
  // argument, not the recorded manager.
  if (pclGestPOO != nullptr) m_pclGestPOO = pclGestPOO;
  return m_clLinker.Deserialise(*m_pclFichier, pclGestPOO, pclErreur);
}

CFichierVJLContexte::~CFichierVJLContexte() { SetInfoProjet(nullptr); }

void CFichierVJLContexte::SetInfoProjet(CInfoProjet* pclInfo) {
  // Without this test, setting the description already held would empty and release it, then keep
  // the pointer.
  if (pclInfo == m_pclInfoProjet) return;
  if (m_pclInfoProjet != nullptr) {
    // Emptied before the release, while the held reference still keeps the object alive.
    m_pclInfoProjet->Vide();
    m_pclInfoProjet->dwRelease();
  }
  // No reference is added here: the record takes over the caller's.
  m_pclInfoProjet = pclInfo;
}

int CFichierVJLContexte::eSauveDumpDebogageTrame(CDumpBuffer& clDump) const {
  const unsigned int nExterne = CVJBufferMark::s_dwWriteBeginMark(&clDump);
  const unsigned int nInterne = CVJBufferMark::s_dwWriteBeginMark(&clDump);
  clDump.SauveUtilisationObjet(m_pclEnsemble);
  // Marks close in reverse order of opening, which keeps the inner section inside the outer one.
  CVJBufferMark::s_WriteEndMark(&clDump, nInterne);
  CVJBufferMark::s_WriteEndMark(&clDump, nExterne);
  return 0;
}

}  // namespace vj

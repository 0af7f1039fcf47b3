/*
 * Builds, in one walk of a class and its bases, two mirrored descriptions between that class and
 * another element. eConstruitPaire creates the pair, bRemplitMappingObjet starts the walk, and the
 * recursive step asks the other side for a counterpart to each retained member name. The pair goes
 * to the manager only once the whole walk has succeeded. The veConstruitDescription methods differ
 * in the other side they wrap, the attribute kind they read and which side drives the walk.
 */
#include "vm/classes/CElementConstructionMappingObjetClasse.h"

#include "util/errors/CXError.h"
#include "vm/classes/CClassElem.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CMembreMappingObjetClasse.h"
#include "vm/classes/CVerifieMapping.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CMappingObjetDINO.h"
#include "vm/context/CElementConstructionMappingObjetFichier.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CAttributCommun.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using ETypeAttribut = IAttributExtension::ETypeAttribut;

const wchar_t* pszNomClasse(const CKLCommunClass* pcl) {
  return pcl != nullptr && pcl->clGetNom().pszGet() != nullptr ? pcl->clGetNom().pszGet() : L"";
}

std::unique_ptr<CElementDescriptionMappingObjet> DescriptionClasse(const CKLClass* pcl) {
  return std::make_unique<CElementDescriptionMappingObjetClasse>(pcl);
}

}  // namespace

int CElementConstructionMappingObjetClasse::s_nGenreAttributDINO(const CClasseDINOExec* pclClasse) {
  if (pclClasse != nullptr && pclClasse->nGetComposante() == kCOMPOSANTE_ATTRIBUT_DINO &&
      pclClasse->nGetClasse() == kCLASSE_ATTRIBUT_DINO) {
    return CKLClass::kATTRIBUT_MAPPING_DINO;
  }
  return CKLClass::kATTRIBUT_MAPPING;
}

int CElementConstructionMappingObjetClasse::veGetMembreMapping(const std::wstring& sNom,
                                                              CMembreMappingObjet*& pclMembre,
                                                              const CListeAttributCommun*) {
  // The pointer is in-out: a mapping still held from an earlier call is released first, so the
  // caller must pass null or a reference it owns.
  if (pclMembre != nullptr) {
    pclMembre->Release();
    pclMembre = nullptr;
  }
  if (m_pclClasse == nullptr) return kMEMBRE_ABSENT;
  CNomStandardPile clNom(sNom.c_str());
  u32 nOffset = 0;
  i32 nSection = -1;
  const CTypeCommun* pclType = nullptr;
  CKLCommunClass* pclStatique = nullptr;
  // The lookup goes by the member's own standard name; mapping attributes of this class are not
  // consulted. A result with pclStatique set counts as absent, like a failed lookup.
  if (!m_pclClasse->_bGetInfoMembre(clNom.pszGetNomStandard(), &nOffset, &nSection, &pclType, &pclStatique,
                                    nullptr) ||
      pclType == nullptr || pclStatique != nullptr) {
    return kMEMBRE_ABSENT;
  }
  pclMembre = CMembreMappingObjetClasse::s_pclCree(nOffset, nSection, *pclType, std::wstring());
  return kMEMBRE_TROUVE;
}

bool CElementConstructionMappingObjetClasse::bRemplitMappingObjet(COperationMappingObjet& clOperation,
                                                                  int nGenreAttribut,
                                                                  CElementConstructionMappingObjet& clAutre,
                                                                  CDescriptionMappingObjet* pclDepuis,
                                                                  CDescriptionMappingObjet* pclVers) {
  // One checker serves the whole walk, so names met in a base are judged against those already met
  // in derived classes.
  CVerifieMapping clVerifie(nGenreAttribut, clOperation.m_pclVM, clOperation.m_pclErreur);
  return __bRemplitMappingObjetRec(m_pclClasse, 0, 0, clVerifie, clAutre, pclDepuis, pclVers);
}

bool CElementConstructionMappingObjetClasse::__bRemplitMappingObjetRec(CKLCommunClass* pclClasse, u32 nOffsetMemoire,
                                                                       i32 nOffsetSection, CVerifieMapping& clVerifie,
                                                                       CElementConstructionMappingObjet& clAutre,
                                                                       CDescriptionMappingObjet* pclDepuis,
                                                                       CDescriptionMappingObjet* pclVers) {
  // A null class adds no links and is not a failure.
  if (pclClasse == nullptr) return true;
  const auto eGenre = static_cast<ETypeAttribut>(clVerifie.nGetGenreAttribut());
  // 1. and 2. Own members, in declaration order.
  for (int i = 0; i < pclClasse->nGetNbMembre(); ++i) {
    const CInfoMembre* pclInfo = pclClasse->pclGetMembreIndice(i);
    if (pclInfo == nullptr || pclInfo->bGlobal()) continue;
    const CAttributCommun* pclAttribut = pclInfo->clAttributs.pclCherche(eGenre);
    std::wstring sNom;
    std::wstring sNomStandard;
    // An attribute's value has to be standardised here, while the member's own name already has a
    // stored standard form. Both forms are needed by the check below.
    if (pclAttribut != nullptr) {
      sNom = pclAttribut->vpszGetValeur() != nullptr ? pclAttribut->vpszGetValeur() : L"";
      CNomStandardPile clNom(sNom.c_str());
      sNomStandard = clNom.pszGetNomStandard();
    } else {
      sNom = pclInfo->clNom.pszGet() != nullptr ? pclInfo->clNom.pszGet() : L"";
      sNomStandard = pclInfo->clNomStandard.pszGet() != nullptr ? pclInfo->clNomStandard.pszGet() : L"";
    }
    // An attribute with a null or empty value ends here too: the member does not fall back to its
    // own name.
    if (sNom.empty()) continue;
    // The check comes before the lookup, so a skipped name creates no mapping and raises no
    // warning.
    const int eAutorise = clVerifie.eAutoriseMapping(sNom.c_str(), sNomStandard.c_str(), pclClasse);
    if (eAutorise == CVerifieMapping::kREFUSE) return false;
    if (eAutorise == CVerifieMapping::kSAUTE) continue;
    // 3. The other side's member of that name.
    CMembreMappingObjet* pclAutre = nullptr;
    const int e = clAutre.veGetMembreMapping(sNom, pclAutre, &pclInfo->clAttributs);
    if (e == kMEMBRE_TROUVE) {
      // The class's own part follows its bases' parts.
      const i32 nSection = pclInfo->nIndiceSection >= 0
                               ? nOffsetSection + pclClasse->nGetNbSectionBase() + pclInfo->nIndiceSection
                               : -1;
      // Offsets are absolute in the object: with the class part at 16, 8 bytes of bases and a
      // member offset of 4, the member is at 28. Sections add up the same way: 2 + 1 base section
      // + index 0 gives 3, while a negative index stays -1.
      CMembreMappingObjetClasse* pclMembre = CMembreMappingObjetClasse::s_pclCree(
          nOffsetMemoire + static_cast<u32>(pclClasse->nGetTailleBase()) + static_cast<u32>(pclInfo->nOffset),
          nSection, pclInfo->clType, sNom);
      // The same two members are linked in both directions with the ends swapped, so the two
      // descriptions stay symmetrical.
      if (pclDepuis != nullptr) pclDepuis->AjouteLiaison(pclMembre, pclAutre);
      if (pclVers != nullptr) pclVers->AjouteLiaison(pclAutre, pclMembre);
      // The walk gives up its own references on both members, whether or not a description took
      // the link.
      pclMembre->Release();
      pclAutre->Release();
    } else if (e == kMEMBRE_ABSENT) {
      // A member matched under its own name is left out silently; in both cases the walk goes on.
      if (pclAttribut != nullptr) {
        clVerifie.SignaleMembreSansCorrespondance(pclInfo->clNom.pszGet(), pszNomClasse(pclClasse), sNom.c_str());
      }
    } else {
      // Any other answer is a failure of the other side and stops the walk, bases included.
      return false;
    }
  }
  // 4. The bases, in base order.
  for (int i = 0; i < pclClasse->nGetNbBase(); ++i) {
    const CInfoBase* pclBase = pclClasse->pclGetBase(i);
    // A base's offsets are relative to the class that lists it, so they accumulate on the way
    // down: a base at 8 in a class part at 16 is walked at 24.
    if (!__bRemplitMappingObjetRec(pclBase->pclGetClass(), nOffsetMemoire + pclBase->nOffset,
                                   nOffsetSection + static_cast<i32>(pclBase->nOffsetSection), clVerifie, clAutre,
                                   pclDepuis, pclVers)) {
      return false;
    }
  }
  return true;
}

int CElementConstructionMappingObjetClasse::eConstruitPaire(
    COperationMappingObjet& clOperation, CManagerMappingObjet& clManager, bool bSource, int nGenreAttribut,
    CElementConstructionMappingObjet& clAutre,
    const std::function<std::unique_ptr<CElementDescriptionMappingObjet>()>& fnDescriptionAutre) {
  // Descriptions read (source, destination).
  auto pclDepuis = std::make_unique<CDescriptionMappingObjet>(DescriptionClasse(m_pclClasse), fnDescriptionAutre());
  // The factory is called once per description because each owns both of its ends through
  // unique_ptr.
  auto pclVers = std::make_unique<CDescriptionMappingObjet>(fnDescriptionAutre(), DescriptionClasse(m_pclClasse));
  // On failure nothing has reached the manager or the operation; the two unique_ptrs free the
  // descriptions with any links already made.
  if (!bRemplitMappingObjet(clOperation, nGenreAttribut, clAutre, pclDepuis.get(), pclVers.get())) {
    return kDESCRIPTION_ECHEC;
  }
  // pclDepuis starts at this class, so it is the operation's direction only when this class is the
  // source; otherwise pclVers is. Ownership moves to the manager, and the operation keeps just the
  // pointer returned.
  if (bSource) {
    clOperation.m_pclDescription = clManager.pclAjoute(std::move(pclDepuis));
    clManager.pclAjoute(std::move(pclVers));
  } else {
    clOperation.m_pclDescription = clManager.pclAjoute(std::move(pclVers));
    clManager.pclAjoute(std::move(pclDepuis));
  }
  return kDESCRIPTION_FAITE;
}

int CElementConstructionMappingObjetClasse::veConstruitDescriptionClasse(COperationMappingObjet& clOperation,
                                                                        CManagerMappingObjet& clManager,
                                                                        CKLClass* pclDestination) {
  if (m_pclClasse == nullptr || pclDestination == nullptr) return kDESCRIPTION_ECHEC;
  // This element lives on the stack for the length of the call, so vRelease, which deletes, must
  // not be called on it.
  CElementConstructionMappingObjetClasse clDestination(pclDestination);
  // The class that declares mapping names drives.
  if (!pclDestination->__bPossedeMapping()) {
    // Also taken when neither class declares names; members then pair under their own names. If
    // the source gives a member the name "Total", the destination is searched for a member called
    // Total.
    return eConstruitPaire(clOperation, clManager, true, CKLClass::kATTRIBUT_MAPPING, clDestination,
                           [pclDestination] { return DescriptionClasse(pclDestination); });
  }
  // Both classes declare names at this point. The driven side is searched by its members' own
  // names, so its attributes would be ignored; the pair is refused instead.
  if (m_pclClasse->__bPossedeMapping()) {
    if (clOperation.m_pclErreur != nullptr) {
      clOperation.m_pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MAPPING_DEUX_CLASSES, pszNomClasse(m_pclClasse),
                                            pszNomClasse(pclDestination));
    }
    return kDESCRIPTION_ECHEC;
  }
  // Roles are swapped: the destination walks its members and this class answers the lookups.
  // Passing false still gives the operation the description from source to destination.
  return clDestination.eConstruitPaire(clOperation, clManager, false, CKLClass::kATTRIBUT_MAPPING, *this,
                                       [this] { return DescriptionClasse(m_pclClasse); });
}

int CElementConstructionMappingObjetClasse::veConstruitDescriptionDINO(COperationMappingObjet& clOperation,
                                                                      CManagerMappingObjet& clManager,
                                                                      CClasseDINOExec* pclDestination) {
  if (m_pclClasse == nullptr || pclDestination == nullptr) return kDESCRIPTION_ECHEC;
  CElementConstructionMappingObjetDINO clDestination(pclDestination);
  // The class always drives against a native class, whose number decides which attribute kind is
  // read.
  return eConstruitPaire(clOperation, clManager, true, s_nGenreAttributDINO(pclDestination), clDestination, [pclDestination] {
    return std::unique_ptr<CElementDescriptionMappingObjet>(
        std::make_unique<CElementDescriptionMappingObjetDINO>(pclDestination));
  });
}

int CElementConstructionMappingObjetClasse::veConstruitDescriptionFichier(
    COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
    CElementConstructionMappingObjetFichier* pclDestination) {
  if (m_pclClasse == nullptr || pclDestination == nullptr) return kDESCRIPTION_ECHEC;
  // The file element answers the lookups itself, and each description gets its own end built from
  // sGetFichier. The captured pointer is used only during this call.
  return eConstruitPaire(clOperation, clManager, true, CKLClass::kATTRIBUT_MAPPING, *pclDestination, [pclDestination] {
    return std::unique_ptr<CElementDescriptionMappingObjet>(
        std::make_unique<CElementDescriptionMappingObjetFichier>(pclDestination->sGetFichier()));
  });
}

}  // namespace vj

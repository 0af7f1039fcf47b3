// The answers of the services when no home is installed; combinations and
// enumerations, which live in this layer, answer for themselves.
#include "vm/types/CServicesValeur.h"

#include "util/errors/CXError.h"
#include "vm/module/ErrorDef0.h"
#include "util/strings/CXYString.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Holds no value of its own here: the answers below are fixed or computed from their arguments.
CServicesValeur gclServicesAbsents;

// Where the error of a home that is not there is placed.
constexpr int kLIEU_SERVICES = 157;

// Returns false whatever happens, so a bool service can return the call directly, while services
// with another result ignore it and return their own failure value. nDetail tells the services
// apart in the error: 1 to 22 and 30 to 33 are each used once below, and a new service needs a
// number of its own.
bool bHomeAbsent(CXError* pclErreur, int nDetail) {
  if (pclErreur != nullptr) pclErreur->SetUserErrorIE(kLIEU_SERVICES, nDetail, &gstMyModuleInfo0, ERR_INTERNE_VM);
  return false;
}

}  // namespace

// The pointer starts on the fallback object, so a call made before another object is put here gets
// the answers below instead of going through a null pointer.
CServicesValeur* gpclServicesValeur = &gclServicesAbsents;

CServicesValeur::~CServicesValeur() = default;

// Only combinations are counted here; an object of another type is left as it is, and no error
// tells the caller. vLibereReference applies the same test, so that additions and releases stay
// balanced.
void CServicesValeur::vAjouteReference(u16 wType, void* pObjet) {
  if (wType == CObjetCombinaison::kTYPE && pObjet != nullptr) static_cast<CObjetCombinaison*>(pObjet)->vAddRef();
}
// If this was the last reference, the caller must not use pObjet afterwards.
void CServicesValeur::vLibereReference(u16 wType, void* pObjet, CVM*) {
  if (wType == CObjetCombinaison::kTYPE && pObjet != nullptr) static_cast<CObjetCombinaison*>(pObjet)->vRelease();
}
void CServicesValeur::vAjouteReferenceInstance(void*) {}
void CServicesValeur::vLibereReferenceInstance(void*, ISourceAssociation*, CVM*) {}
// The same state is given for any pointer, null included, as the instance is not read.
int CServicesValeur::veGetEtatInstance(void*) { return 0x02; }

// This and the creation services that follow answer null without filling the error they may
// receive. The caller has to test the pointer, and cannot count on an error text to explain the
// failure.
void* CServicesValeur::vpCreeDescriptionQB(u16, CVM*, CXError*) { return nullptr; }
void* CServicesValeur::vpCreeDescriptionConnexion(const wchar_t*, CVM*, CXError*) { return nullptr; }
bool CServicesValeur::vbFermeSourceDeDonnees(const wchar_t*, CVM*) { return false; }
bool CServicesValeur::vbAttributPresent(const CListeAttributCommun*, int) { return false; }
void* CServicesValeur::vpCreeProcedure(bool) { return nullptr; }
CVJUnknown* CServicesValeur::vpclCreePolice() { return nullptr; }
// The destination font keeps its content.
void CServicesValeur::vCopiePolice(CVJUnknown*, const CVJUnknown*) {}
void* CServicesValeur::vpCreeAssociatif(const CBaseTypeStructure*, CXError*) { return nullptr; }
void* CServicesValeur::vpAlloueAssociatif(const CBaseTypeStructure*, int) { return nullptr; }
const CBaseTypeStructure* CServicesValeur::vpclGetDescriptionAssociatif(void*) { return nullptr; }
void* CServicesValeur::vpCreeConteneur(const CTypeCommun&, CVM*, CXError*) { return nullptr; }
void* CServicesValeur::vpCreeTableauAutomatique(const CTypeCommun&, const CListeAttributCommun*, CVM*, CXError*) {
  return nullptr;
}

void* CServicesValeur::vpCreeObjetDINO(const CBaseTypeStructure*, const CListeAttributCommun*, CVM*, CXError*) {
  return nullptr;
}
// No object is valid for these answers, and the copy and reset below fail without touching their
// arguments or the error.
bool CServicesValeur::vbObjetDINOValide(void*) { return false; }
const CBaseTypeStructure* CServicesValeur::vpclGetClasseDINO(void*) { return nullptr; }
bool CServicesValeur::vbCopieObjetDINO(void*, void*, CVM*, CXError*) { return false; }
bool CServicesValeur::vbRAZObjetDINO(void*, CVM*, CXError*) { return false; }

// A failed initialisation writes nothing to the memory, which is why vTermTableauFixe has nothing
// to undo. The structure services below form the same pair.
bool CServicesValeur::vbInitTableauFixe(unsigned char*, const CTypeCommun&, const wchar_t*, CVM*, CXError*) {
  return false;
}
void CServicesValeur::vTermTableauFixe(unsigned char*, const CTypeCommun&, CVM*) {}
bool CServicesValeur::vbCopieTableauFixe(unsigned char*, unsigned char*, const CTypeCommun&, const wchar_t*, CVM*,
                                         CXError*) {
  return false;
}
bool CServicesValeur::vbInitStructure(unsigned char*, const CTypeCommun&, const wchar_t*, CVM*, CXError*) {
  return false;
}
void CServicesValeur::vTermStructure(unsigned char*, const CTypeCommun&, bool, CVM*) {}
bool CServicesValeur::vbCopieStructure(unsigned char*, unsigned char*, const CTypeCommun&, ISourceAssociation*, CVM*,
                                       CXError*) {
  return false;
}

// Unlike the reference form below, creating the instance itself is refused, with the memory and
// the error left untouched.
bool CServicesValeur::vbInitInstance(unsigned char*, const CTypeCommun&, bool, const wchar_t*,
                                     const CListeAttributCommun*, ISourceAssociation*, CVM*, CXError*) {
  return false;
}
// Succeeds without writing the memory, so the caller must supply it already zeroed if the
// reference is to read as null.
bool CServicesValeur::vbInitReferenceInstance(unsigned char*, const CTypeCommun&, const CListeAttributCommun*, CVM*,
                                              CXError*) {
  return true;  // a null reference
}
bool CServicesValeur::vbCopieInstance(unsigned char*, unsigned char*, CVM*, CXError*) { return false; }
bool CServicesValeur::vbReferenceInstance(unsigned char*, const unsigned char*, const CTypeCommun&,
                                          ISourceAssociation*, bool, CVM*, CXError*) {
  return false;
}

// Answers 1 without filling the error and opens nothing, so vFinAcces has nothing to close.
int CServicesValeur::veValideAcces(u16, void*, unsigned int, CVM*, CXError*) { return 1; }
void CServicesValeur::vFinAcces(u16, void*) {}
bool CServicesValeur::vbCopieSurAffectation(const CTypeCommun&) { return false; }
bool CServicesValeur::vbCopieTableau(void*, void*, const wchar_t*, CVM*, CXError*) { return false; }
bool CServicesValeur::vbRAZTableau(void*, CVM*, CXError*) { return false; }
// A count of 0 keeps a loop over the elements from starting, which agrees with
// vpclGetTypeElementTableau having no element type to give.
int CServicesValeur::vnGetNbElementTableau(void*) { return 0; }
bool CServicesValeur::vbCopieAssociatif(void*, void*, const wchar_t*, CVM*, CXError*) { return false; }
void CServicesValeur::vSupprimeToutAssociatif(void*, CVM*) {}
bool CServicesValeur::vbCopieConteneur(void*, void*, CVM*, CXError*) { return false; }
int CServicesValeur::vnGetGenreConteneur(void*) { return 0; }
const CTypeCommun* CServicesValeur::vpclGetTypeElementTableau(void*) { return nullptr; }

bool CServicesValeur::vbValide(u16, void*) { return false; }
// Read from the combination itself, so it needs no home; a null combination counts as having no
// option.
bool CServicesValeur::vbCombinaisonAvecOption(void* pCombinaison) {
  return pCombinaison != nullptr && static_cast<CObjetCombinaison*>(pCombinaison)->nGetNbOption() > 0;
}
// pEnumeration must have been stored as a CEnumerationCombinaisonExec pointer, because a cast from
// void pointer does not adjust the address. Only from that base can the dynamic cast find the real
// class. When it is not an enumeration, or is null, the bytes at pby stay as they were.
void CServicesValeur::vAffecteValeurDefautEnumeration(const void* pEnumeration, unsigned char* pby) {
  // The descriptor of a 135 links the type the type manager gave for its
  // number, which damaged code may make a combination.
  const auto* pcl = dynamic_cast<const CEnumerationExecCommun*>(static_cast<const CEnumerationCombinaisonExec*>(pEnumeration));
  if (pcl != nullptr) pcl->AffecteValeurDefaut(pby);
}
bool CServicesValeur::vbLibereTableauPorteur(CAny&, CVM*) { return false; }

bool CServicesValeur::vbGetObjetBase(const unsigned char*, const CTypeCommun&, IObjetBase*& piObjet) {
  // Cleared even though the answer is false, so that a caller who looks at the pointer does not
  // find an old one.
  piObjet = nullptr;
  return false;
}
bool CServicesValeur::vbObjetDINOVersAny(void*, CAny&) { return false; }
// Fills an error besides returning null, unlike the plain creation services above. The same holds
// for vbEmpileChamp and vbCreeInstanceDINO, each with an error code of its own.
IObjetBase* CServicesValeur::vpiGetTraitementUnique(void*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_UNIQUE);
  return nullptr;
}
bool CServicesValeur::vbNomDescriptionConnexion(void*, CXYString<wchar_t>&) { return false; }
bool CServicesValeur::vbEmpileChamp(void*, CSLevel*, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_EMPILE);
  return false;
}
IObjetAPCode* CServicesValeur::vpiGetObjetAPCodeChamp(void*) { return nullptr; }
void* CServicesValeur::vpCreeAccesChamp(IObjetAPCode*) { return nullptr; }
void* CServicesValeur::vpGetObjetTableau(void*) { return nullptr; }
void* CServicesValeur::vpGetObjetDINO(void*) { return nullptr; }
// The slot is not written, so after 0 it still holds what the caller had in it.
int CServicesValeur::veEmpileVariant(void*, CSLevel*, CVM*, CXError*) { return 0; }
void* CServicesValeur::vpCreeProcedureObjet(IObjetBase*) { return nullptr; }
void* CServicesValeur::vpiGetIObjetCollection(void*) { return nullptr; }
IObjetBase* CServicesValeur::vpiGetObjetBaseMemoire(unsigned char*, const CTypeCommun&) { return nullptr; }
CGeneriqueObjet* CServicesValeur::vpclCreeObjetMemoire(unsigned char*, const CTypeCommun&) { return nullptr; }
CBaseTypeStructure* CServicesValeur::vpclDupliqueTableau(void*, CVM*) { return nullptr; }
bool CServicesValeur::vbEntreSectionConteneur(u16, void*) { return false; }
bool CServicesValeur::vbSortSectionConteneur(u16, void*) { return false; }
bool CServicesValeur::vbCreeInstanceDINO(CManipuleInstance&, void*, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE, L"");
  return false;
}

int CServicesValeur::vnTexteEnumeration(const void* pValeur, CXYString<wchar_t>* pclTexte) {
  const auto* pcl = static_cast<const CValeurEnumerationExec*>(pValeur);
  // With either pointer null the text is left alone and 105 is returned; otherwise the result is
  // the one the conversion of the name gives.
  if (pcl == nullptr || pclTexte == nullptr) return 105;
  return pclTexte->nAffecteConversion(pcl->pszGetNom(), -1);
}
int CServicesValeur::vnTexteCombinaison(const void* pCombinaison, CXYString<wchar_t>* pclTexte) {
  // A missing text gives 0 here, the same as a text that was built, so the result does not tell
  // the two apart. A null combination is not filtered and goes on to __s_ConstruitChaine.
  if (pclTexte == nullptr) return 0;
  CCombinaisonExecCommun::__s_ConstruitChaine(static_cast<const CObjetCombinaison*>(pCombinaison), *pclTexte, L"+",
                                              L"");
  return 0;
}
// The result says whether the two values could be compared, and bDifferent says how that came out:
// n = 0 gives false, anything else gives true. When the result is false, bDifferent is not
// written, so the caller must test the result first.
bool CServicesValeur::vbEgaliteEnumeration(const void* pValeur1, const void* pValeur2, bool& bDifferent) {
  int n = 0;
  if (!CValeurEnumerationExec::s_bEgalite(static_cast<const CValeurEnumerationExec*>(pValeur1),
                                          static_cast<const CValeurEnumerationExec*>(pValeur2), n)) {
    return false;
  }
  bDifferent = n != 0;
  return true;
}
bool CServicesValeur::vbCompareEnumeration(const void* pValeur1, const void* pValeur2, int& nOrdre) {
  int n = 0;
  if (!CValeurEnumerationExec::s_bCompare(static_cast<const CValeurEnumerationExec*>(pValeur1),
                                         static_cast<const CValeurEnumerationExec*>(pValeur2), n)) {
    return false;
  }
  // Only the sign is kept: -7 becomes -1 and 3 becomes 1. Callers can therefore compare nOrdre
  // with exact values.
  nOrdre = n < 0 ? -1 : n > 0 ? 1 : 0;
  return true;
}
// Each handle takes over one reference and releases it at the end of the function. The caller's
// references are not for the handles to consume, so one is added for each operand first. The same
// object on both sides gets two, one for each handle. The const is cast away because counting
// changes the object.
bool CServicesValeur::vbEgaliteCombinaison(const void* p1, const void* p2) {
  auto* pcl1 = static_cast<CObjetCombinaison*>(const_cast<void*>(p1));
  auto* pcl2 = static_cast<CObjetCombinaison*>(const_cast<void*>(p2));
  if (pcl1 != nullptr) pcl1->vAddRef();
  if (pcl2 != nullptr) pcl2->vAddRef();
  const CManipuleCombinaison a(pcl1), b(pcl2);
  return CManipuleCombinaison::s_bEgalite(a, b);
}
bool CServicesValeur::vbAjouteCombinaison(void*& pGauche, const void* pDroite) {
  // The left's reference is the caller's: the handle takes it over and
  // gives back the value that holds the union (a private copy when the
  // left was shared). Without a type nothing is refused.
  CManipuleCombinaison clGauche(static_cast<CObjetCombinaison*>(pGauche));
  auto* pclDroite = static_cast<CObjetCombinaison*>(const_cast<void*>(pDroite));
  // The right operand is only borrowed, so its handle needs a reference of its own; the left one
  // brings the caller's.
  if (pclDroite != nullptr) pclDroite->vAddRef();
  CManipuleCombinaison clDroite(pclDroite);
  const bool b = clGauche.bAjoute(clDroite, nullptr, nullptr);
  // Done whether or not the addition succeeded: without it the handle would release the caller's
  // reference on leaving, and pGauche would keep a pointer it no longer owns.
  pGauche = clGauche.pclDonne();
  return b;
}
// A null value has no enumeration to ask, so the answer is false.
bool CServicesValeur::vbEnumerationAccepteNull(const void* pValeur) {
  const auto* pcl = static_cast<const CValeurEnumerationExec*>(pValeur);
  return pcl != nullptr && pcl->clGetEnumeration().bNullAutorise();
}
// Compares identity, not content: two null pointers are not equal, and neither are two distinct
// objects holding the same data.
bool CServicesValeur::vbEgaliteObjet(u16, void* p1, void* p2) { return p1 != nullptr && p1 == p2; }
bool CServicesValeur::vbLitMemoEnregistrement(void*, const wchar_t*, const wchar_t*, long long, CAny*) {
  return false;
}
int CServicesValeur::vnGetNbReference(u16, void*) { return 0; }
// From here on most services that cannot do their work report it through bHomeAbsent. The
// arguments that would receive a result are not written.
bool CServicesValeur::vbCopieValeurTableau(u16, void*, const CTypeCommun&, CSLevel*, bool, const wchar_t*, CVM*,
                                           CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 1);
}
bool CServicesValeur::vbCopieTableauHeterogene(void*, void*, const wchar_t*, CVM*, CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 2);
}
bool CServicesValeur::vbAffecteAssociatif(void*, CSLevel*, const wchar_t*, CVM*, CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 3);
}
bool CServicesValeur::vbAffecteListeConteneur(void*, CSLevel*, bool, CVM*, CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 4);
}
bool CServicesValeur::vbAffecteProcedure(void*, CSLevel*, CVM*, CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 5);
}
// Enumerations and combinations are handled here, without a home. A null slot, another type, or a
// 135 whose descriptor is not an enumeration falls through to the error with detail 6.
bool CServicesValeur::vbAffecteEnumeration(unsigned char* pby, const CTypeCommun& clType, CSLevel* pclNiveau, CVM*,
                                           CXError* pclErreur) {
  // An enumeration takes the slot through its description (a value
  // translated into it, or 0 for no value when it allows it).
  if (clType.wGetTypeMasque() == 135 && pclNiveau != nullptr) {
    const auto* pcl = dynamic_cast<const CEnumerationExecCommun*>(
        static_cast<const CEnumerationCombinaisonExec*>(clType.pGetExtra()));
    if (pcl != nullptr) return pcl->bAffecteValeur(pby, pclNiveau, pclErreur);
  }
  // A combination takes the slot's value brought into its declared type;
  // the memory's reference passes through the handle and back.
  if (clType.wGetTypeMasque() == CObjetCombinaison::kTYPE && pclNiveau != nullptr) {
    // The cast gives null when the descriptor is not a combination; that null is passed on as the
    // declared type and not rejected here.
    const auto* pclDeclare = dynamic_cast<const CCombinaisonExecCommun*>(
        static_cast<const CEnumerationCombinaisonExec*>(clType.pGetExtra()));
    // The handle takes over the reference held in the memory, so until the write below the memory
    // must not be treated as owning it.
    CManipuleCombinaison clValeur(CObjetCombinaison::s_pclLitMemoire(pby));
    const bool b = CCombinaisonExecCommun::s_bAffecteValeur(clValeur, pclDeclare, pclNiveau, pclErreur);
    // Written back on failure too. The assignment may have changed which object the handle holds,
    // and pclDonne gives up its reference, so the memory has to receive that pointer to stay the
    // owner.
    CObjetCombinaison::s_EcritMemoire(pby, clValeur.pclDonne());
    return b;
  }
  return bHomeAbsent(pclErreur, 6);
}
bool CServicesValeur::vbAffecteObjetDINO(void*, unsigned char*, const CListeAttributCommun*, CSLevel*, int, CVM*,
                                         CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 7);
}
int CServicesValeur::veObjetDINOVersFichier(void*, const wchar_t*, CVM*, CXError*) { return 0; }
bool CServicesValeur::vbAffecteFichier(const wchar_t*, CSLevel*, CVM*, CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 8);
}
// The false of bHomeAbsent has no use here: null is the sign of failure, and the error carries the
// detail.
CGeneriqueObjet* CServicesValeur::vpclCreeElementQB(const wchar_t*, CVM*, CXError* pclErreur) {
  bHomeAbsent(pclErreur, 9);
  return nullptr;
}
void* CServicesValeur::vpGetTableauPorteur(const CAny&) { return nullptr; }
bool CServicesValeur::vbAlloueTableauVariable(unsigned char*, CTypeCommun&, const CListeAttributCommun*, CSLevel*, int,
                                              const wchar_t*, CVM*, CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 10);
}
// No constructor runs, and clients of the instance must take false as a failure.
bool CServicesValeur::vbAppelConstructeur(CManipuleInstance&, int, unsigned int, CVM*, CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 11);
}
bool CServicesValeur::vbGetProprieteQB(u16, void*, const wchar_t*, int, int, CSLevel*, CVM*, CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 12);
}
bool CServicesValeur::vbSetProprieteQB(u16, void*, const wchar_t*, int, int, CSLevel*, CVM*, CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 13);
}
const wchar_t* CServicesValeur::vpszGetNomClasseObjet(u16, void*) { return nullptr; }
int CServicesValeur::vnGetNbElementAny(const CAny&) { return 0; }
// Type 0x1022 is passed on to vnGetNbElementTableau, which answers 0 in this class, so with this
// object the count is 0 for any type.
int CServicesValeur::vnGetNbElement(u16 wType, void* pObjet) {
  return wType == 0x1022 ? vnGetNbElementTableau(pObjet) : 0;
}
CGeneriqueObjet* CServicesValeur::vpclGetCollectionMembreAny(CAny&, CXError* pclErreur) {
  bHomeAbsent(pclErreur, 14);
  return nullptr;
}
CGeneriqueObjet* CServicesValeur::vpclCreeProprieteGeneriqueObjet(u16, void*, const wchar_t*, STProprieteGenerique&,
                                                                  CVM*, CXError* pclErreur) {
  bHomeAbsent(pclErreur, 15);
  return nullptr;
}
bool CServicesValeur::vbOperationProcedure(void*, int, int, CSLevel*, CVM*, CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 16);
}
// The failure value is 1, not 0 or false, and comes with the error filled. The object pointer and
// the instance meant to receive a result are left alone, so the caller must not read them after
// it.
int CServicesValeur::veOperationElement(EOperationElement, u16, void*, unsigned char*, const CTypeCommun&,
                                        CIndiceSubElem&, CSLevel*, CGeneriqueObjet**, CManipuleInstance*, CVM*,
                                        CXError* pclErreur) {
  bHomeAbsent(pclErreur, 17);
  return 1;
}
bool CServicesValeur::vbCreeTableauAny(CAny&, CVM*, CXError* pclErreur) { return bHomeAbsent(pclErreur, 18); }
CGeneriqueObjet* CServicesValeur::vpclGetSousElementNomAny(CAny&, const CNomStandard&, CVM*, CXError* pclErreur) {
  bHomeAbsent(pclErreur, 19);
  return nullptr;
}
CGeneriqueObjet* CServicesValeur::vpclGetMembreNomme(unsigned char*, const CTypeCommun&, const CNomStandard&,
                                                     const wchar_t*, CVM*, CXError* pclErreur) {
  bHomeAbsent(pclErreur, 22);
  return nullptr;
}
// No data and, just below, a dimension of 0: the two answers agree, and a caller has to test the
// pointer before reading through it.
unsigned char* CServicesValeur::vpbyGetDonneesTableau(void*) { return nullptr; }
int CServicesValeur::vnGetDimensionObjet(u16, void*) { return 0; }
// Nothing is released, so the object and its references are as they were when false comes back.
bool CServicesValeur::vbLibereInstanceDynamique(u16, void*, CVM*, CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 21);
}
// Answers true without looking at the pointer, even for null, so it does not show that an array
// exists.
bool CServicesValeur::vbTableauDynamique(void*) { return true; }
// No value is compared and no error is filled, so 0 does not come from the contents of the array.
int CServicesValeur::veCompareTableauValeur(void*, const STTabAny&, CTString*, CVM*, CXError*) { return 0; }
bool CServicesValeur::vbCopieListeAny(u16, void*, unsigned char*, const CTypeCommun&, const STTabAny&, bool,
                                      const wchar_t*, CVM*, CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 20);
}

// Null means that no traversal was created; the start information is not filled, and details 30
// and 31 tell this service from the fixed array form.
CGeneriquePourTout* CServicesValeur::vpclCreePourTout(u16, void*, STInfoInitParcours&, CVM*, CXError* pclErreur) {
  bHomeAbsent(pclErreur, 30);
  return nullptr;
}

CGeneriquePourTout* CServicesValeur::vpclCreePourToutTableauFixe(unsigned char*, const CTypeCommun&, STInfoInitParcours&,
                                                                CVM*, CXError* pclErreur) {
  bHomeAbsent(pclErreur, 31);
  return nullptr;
}

// As in veOperationElement, failure is 1 with the error filled. The value, text and number
// pointers are not followed, so they may be null, and what they lead to is unchanged.
int CServicesValeur::veOperationValeurAny(EOperationValeurAny, u16, void*, unsigned char*, const CTypeCommun&,
                                          STAccesIndice*, CAny*, CXYString<wchar_t>*, double*, CXError* pclErreur) {
  bHomeAbsent(pclErreur, 32);
  return 1;
}

// Answers 2 without calling the constructor object or filling the error, so the caller has to act
// on the result alone.
int CServicesValeur::veConstruitGeneriqueValeur(u16, void*, unsigned char*, const CTypeCommun&, const wchar_t*,
                                                CConstructeurGenerique*, CVM*, CXError*) {
  return 2;
}

// Nothing is pushed, whatever the rank, so the slot keeps its former content when false is
// returned.
bool CServicesValeur::vbEmpileElementRang(u16, void*, unsigned char*, const CTypeCommun&, int, CSLevel*, CVM*,
                                          CXError* pclErreur) {
  return bHomeAbsent(pclErreur, 33);
}

}  // namespace vj

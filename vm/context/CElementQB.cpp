/*
 * Turns each operation on a database element into a request to its context, identified by the
 * element's name and a property number. Values cross between the stack level and the context in a
 * CAny, through _bLitPropriete and _bEcritPropriete, which also make sure a refusal leaves an
 * error behind. Assigning to a file as a whole takes another path, s_bAffecteFichier, which copies
 * a record or maps an object onto the items. Sub-elements are looked up by the context, and the
 * kind decides what an unknown name becomes.
 */
#include "vm/context/CElementQB.h"

#include "include/CNomStandard.h"
#include "include/IQBItemData.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/classes/CConstruitElementMappingObjet.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CElementConstructionMappingObjetFichier.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CParametreAny.h"
#include "vm/objects/CRubrique.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
// The type word the registry declares for property n of the database.
u16 wTypePropriete(int nPropriete) {
  // A property the registry does not know gets type 31. The null flag is masked off so that the
  // slot conversions receive the bare type.
  const CCommonProperty* pcl = CGestComposante::s_clGet().pclGetPropriete(FAMILLEPROP_QB, nPropriete);
  if (pcl == nullptr) return 31;
  return static_cast<u16>(pcl->clGetType().wGetType() & ~CTypeCommun::kFLAG_NULL);
}
}  // namespace

CElementQB::CElementQB(const wchar_t* pszNom, eQBOBJECTTYPE eGenre, CContexteQB* pclContexte)
    : m_pclContexte(pclContexte), m_eGenre(eGenre) {
  if (pszNom != nullptr && *pszNom != 0) m_sNom = CXYString<wchar_t>(pszNom);
  // Balanced by the release in the destructor; the copy constructor takes a reference of its own
  // for the same reason.
  if (m_pclContexte != nullptr) m_pclContexte->vAjouteReference();
}

CElementQB::CElementQB(const CElementQB* pcl)
    : CObjetAvecProprieteStandard(), m_pclContexte(pcl->m_pclContexte), m_sNom(pcl->m_sNom), m_eGenre(pcl->m_eGenre) {
  SetPropriete(pcl->nGetPropriete());
  if (m_pclContexte != nullptr) m_pclContexte->vAjouteReference();
}

CElementQB::~CElementQB() {
  if (m_pclContexte != nullptr) m_pclContexte->vLibereReference(nullptr);
}

bool CElementQB::_bLitPropriete(CAny& clValeur, CVM* pclVM, CXError* pclErreur) {
  // Stands in when the caller passes no error object, so the code below can test and fill pcl
  // without checking for null.
  CXError clErreur(&gstMyModuleInfo0);
  CXError* pcl = pclErreur != nullptr ? pclErreur : &clErreur;
  if (m_pclContexte != nullptr &&
      m_pclContexte->bGetProprieteSource(m_sNom.pszGet(), _nProprieteContexte(), clValeur, pclVM, pcl)) {
    return true;
  }
  // An error set by the context is more precise and is kept. The general one is added only when no
  // code is present, which includes the case of an element without a context.
  if (pcl->nGetUserErrorCode() == 0) pcl->SetUserError(&gstMyModuleInfo0, ERR_VM_SOURCE_DONNEES, m_sNom.pszGet());
  return false;
}

bool CElementQB::_bEcritPropriete(const CAny& clValeur, CVM* pclVM, CXError* pclErreur) {
  CXError clErreur(&gstMyModuleInfo0);
  CXError* pcl = pclErreur != nullptr ? pclErreur : &clErreur;
  if (m_pclContexte != nullptr &&
      m_pclContexte->bSetProprieteSource(m_sNom.pszGet(), _nProprieteContexte(), clValeur, pclVM, pcl)) {
    return true;
  }
  // Same rule as for reading: the context's own error wins over the general one.
  if (pcl->nGetUserErrorCode() == 0) pcl->SetUserError(&gstMyModuleInfo0, ERR_VM_SOURCE_DONNEES, m_sNom.pszGet());
  return false;
}

unsigned short CElementQB::vwGetFullType(CVM* pclVM) {
  if (nGetPropriete() == kPROPRIETE_AUCUNE) {
    if (bGenreFichier()) return 47;
    if (m_eGenre == kGENRE_LIAISON) return 56;
    if (m_eGenre == kGENRE_CONNEXION || m_eGenre == kGENRE_CONNEXION_NATIVE) return 69;
    return 0;
  }
  // The standard type is tried first because it needs no value. When it answers 0, the property is
  // really read just to learn its type, so asking for a type can reach the database. An error from
  // that read stays in the local object and the caller sees 0.
  const u16 w = _s_wGetTypeProprieteStandard(FAMILLEPROP_QB, nGetPropriete(), pclVM);
  if (w != 0) return w;
  CAny cl;
  CXError clErreur(&gstMyModuleInfo0);
  return _bLitPropriete(cl, pclVM, &clErreur) ? static_cast<unsigned short>(cl.nGetTypeCode()) : 0;
}

bool CElementQB::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  if ((nFlags & 0x1) != 0) {
    // The slot will hold this reference, so it is taken before the pointer is stored. The cast
    // fixes which base address goes into the slot: whoever reads it back must treat it as a
    // CGeneriqueObjet.
    vAddRef();
    pclNiveau->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
    pclNiveau->SetPointeur(static_cast<CGeneriqueObjet*>(this));
    return true;
  }
  CAny cl;
  if (!_bLitPropriete(cl, pclVM, pclErreur)) return false;
  return pclNiveau->bSetValeurProprieteAny(cl, wTypePropriete(_nProprieteContexte()), pclVM, pclErreur);
}

bool CElementQB::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  // Only a file kind with no property designated receives the whole value. Everything else is a
  // property write, with number 0 when none is designated: a link without a property, for example,
  // writes property 0.
  if (bGenreFichier() && !vbPropriete()) return s_bAffecteFichier(m_sNom.pszGet(), m_pclContexte, pclNiveau, pclVM, pclErreur);
  CAny cl;
  if (!pclNiveau->bGetValeurProprieteAny(cl, wTypePropriete(_nProprieteContexte()), pclVM, pclErreur)) return false;
  return _bEcritPropriete(cl, pclVM, pclErreur);
}

bool CElementQB::vbForceCopie(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (bGenreFichier()) return s_bAffecteFichier(m_sNom.pszGet(), m_pclContexte, pclNiveau, pclVM, pclErreur);
  return CObjetAvecProprieteStandard::vbForceCopie(pclNiveau, pclVM, pclErreur);
}

int CElementQB::veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM*, CXError*) {
  if (!bGenreFichier()) return CConstructeurGenerique::VUE_NON_PRISE;
  return pclConstructeur->veSourceDeDonnees(this);
}

namespace {
// The engine's record class: component 7, class 7.
constexpr int kCOMPOSANTE_ENREGISTREMENT = 7;
constexpr int kCLASSE_ENREGISTREMENT = 7;
constexpr u16 kTYPE_OBJET_DINO = 111;

// The engine's own copy of a record object into the file, under the
// object's lock and with its component interface held.
bool bAffecteEnregistrement(CObjetDINO* pclObjet, const wchar_t* pszFichier, CContexteQB* pclContexte, CVM* pclVM,
                            CXError* pclErreur) {
  // Checked before the lock is entered, so this early return has nothing to undo.
  CExecContexteQB* pclExec = pclContexte != nullptr ? pclContexte->vpclGetContexteExec() : nullptr;
  if (pclExec == nullptr) return false;
  // An object without a lock of its own answers so; that is no failure.
  CXError clSection(&gstMyModuleInfo0);
  pclObjet->veOperationSectionCritique(EOperationSectionCritique::ENTRE, pclVM, &clSection);
  IObjetComposante* piComposante = pclObjet->vpiGetObjetComposante();
  IObjetBase* piObjet = piComposante != nullptr ? piComposante->vpiGetObjetBase() : nullptr;
  // The result is kept in a local instead of returned, because the interface must be released and
  // the section left on failure too. The release comes before leaving, while the object is still
  // locked.
  const bool b = piObjet != nullptr && pclExec->vbObjetVersFichier(pszFichier, piObjet, pclErreur);
  if (piObjet != nullptr) piObjet->vRelease();
  pclObjet->veOperationSectionCritique(EOperationSectionCritique::SORT, pclVM, &clSection);
  return b;
}
}  // namespace

bool CElementQB::s_bAffecteFichier(const wchar_t* pszFichier, CContexteQB* pclContexte, const CSLevel* pclValeur,
                                   CVM* pclVM, CXError* pclErreur) {
  auto* pclNiveau = const_cast<CSLevel*>(pclValeur);
  if (pclNiveau->wGetTypeMasque() == kTYPE_OBJET_DINO) {
    auto* pclObjet = static_cast<CObjetDINO*>(pclNiveau->pGetPointeur());
    // The object's validity is established before its class is asked for; pclErreur goes to the
    // check, so nothing is added here.
    if (CObjetDINO::s_eVerifieValidite(pclObjet, pclErreur) != CObjetDINO::kOBJET_VALIDE) return false;
    std::wstring sCourt;
    // Starting at -1 keeps an identifier that fills in neither number from matching the pair 7, 7.
    int nComposante = -1;
    int nClasse = -1;
    CClasseDINO::s_MakeTypeIDCourt(pclObjet->vpclGetClasseDINO()->vpszGetTypeIDComplet(), sCourt, nComposante,
                                   nClasse);
    // A native object of another class, say component 7 and class 8, does not return here and goes
    // on to the mapping below.
    if (nComposante == kCOMPOSANTE_ENREGISTREMENT && nClasse == kCLASSE_ENREGISTREMENT) {
      return bAffecteEnregistrement(pclObjet, pszFichier, pclContexte, pclVM, pclErreur);
    }
  }
  // By object mapping: the file's element is the destination, the value's
  // the source.
  CElementConstructionMappingObjetFichier clFichier(pclContexte, pszFichier, nullptr, pclVM, pclErreur);
  CConstruitElementMappingObjet clConstructeur(pclVM, pclErreur, 0);
  // The value describes itself to the constructor. A value that offers no view, or a view without
  // an element, cannot be a mapping source and ends the assignment.
  if (pclNiveau->eConstruitGenerique(&clConstructeur, pclVM, pclErreur) != CConstructeurGenerique::VUE_FAITE ||
      clConstructeur.pclGetElement() == nullptr) {
    return false;
  }
  COperationMappingObjet clOperation(pclContexte, pclVM, pclErreur);
  // The operation borrows the object and memory found by clConstructeur, which therefore has to
  // outlive bExecute.
  clOperation.m_pclSource = clConstructeur.pclGetObjet();
  clOperation.m_pbySource = clConstructeur.pbyGetMemoire();
  // Pairs the source description with the file's and prepares clOperation; nothing is copied until
  // bExecute. The manager belongs to the machine, so a null pclVM makes the mapping fail, although
  // the record copy above does not test for it.
  if (pclVM == nullptr || pclVM->clGetManagerMappingObjet().eConstruitOperation(
                              clOperation, *clConstructeur.pclGetElement(), clFichier) !=
                              CElementConstructionMappingObjet::kDESCRIPTION_FAITE) {
    return false;
  }
  return clOperation.bExecute();
}

bool CElementQB::__bIncremente(bool bIncremente, CVM* pclVM, CXError* pclErreur) {
  CAny cl;
  if (!_bLitPropriete(cl, pclVM, pclErreur)) return false;
  // The change is made on the local CAny; the database sees it only through the final write.
  // Results below 100 count as success. With 0 the new value is written back, with 100 the error
  // is set and the property keeps its old value.
  const int n = bIncremente ? cl.pclGetKind()->nIncremente() : cl.pclGetKind()->nDecremente();
  if (n >= 100) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INCREMENTE);
      pclErreur->AddDebugMessageNoFormat(kMESSAGE_INCREMENTE);
    }
    return false;
  }
  return _bEcritPropriete(cl, pclVM, pclErreur);
}

CGeneriqueObjet* CElementQB::vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  if (vbPropriete()) return CObjetAvecProprieteStandard::vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
  if (pclErreur != nullptr) {
    // The message follows the kind: a view (9) gives the file error, a link (2) its own, and a
    // connection (6) the general one.
    const unsigned int n = bGenreFichier() ? ERR_VM_INDICE_FICHIER
                           : m_eGenre == kGENRE_LIAISON ? ERR_VM_INDICE_LIAISON
                                                        : ERR_VM_INDICE_ELEMENT_QB;
    pclErreur->SetUserError(&gstMyModuleInfo0, n, m_sNom.pszGet());
  }
  return nullptr;
}

CGeneriqueObjet* CElementQB::vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) {
  const wchar_t* pszSous = clNom.pszGetNom();
  // Links are refused before the context is consulted, with a different error from that of
  // connections.
  if (m_eGenre == kGENRE_LIAISON) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT_LIAISON, m_sNom.pszGet(), pszSous);
    return nullptr;
  }
  if (!bGenreFichier() || m_pclContexte == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_RUBRIQUE_INTROUVABLE, m_sNom.pszGet(), pszSous);
    return nullptr;
  }
  CRubrique* pcl = nullptr;
  // Code 0 delivers the item. Code 2 ends the search with no error added here. Any other code
  // means the name is no item: on a query it becomes a parameter, on a data file or view it is an
  // error. With code 1, a query returns a CParametreRequete carrying the name, without checking
  // here that the query has such a parameter.
  const int e = m_pclContexte->eGetRubrique(m_sNom.pszGet(), pszSous, &pcl, pclVM, pclErreur);
  if (e == 0) return pcl;
  if (e == 2) return nullptr;
  if (m_eGenre == kGENRE_REQUETE) return new CParametreRequete(m_sNom.pszGet(), pszSous, m_pclContexte);
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_RUBRIQUE_INTROUVABLE, m_sNom.pszGet(), pszSous);
    pclErreur->AddDebugMessageNoFormat(kMESSAGE_RUBRIQUE);
  }
  (void)pclVM;
  return nullptr;
}

CGeneriqueObjet* CElementQB::vpiCopie() { return new CElementQB(this); }

bool CMaSourceQB::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  // Option bit 0 takes precedence: a push by reference goes to the base class even without a
  // property.
  if ((nFlags & 0x1) == 0 && (nGetPropriete() == kPROPRIETE_AUCUNE || nGetPropriete() == 0)) {
    CXYString<wchar_t> cl(pszGetNom());
    void* p = cl.pszGetBuffer();
    pclNiveau->SetTypeSimple(16, true);
    pclNiveau->SetPointeur(p);
    // The slot needs its own share of the string block, taken before cl is destroyed on return. A
    // null pointer has no block to share.
    if (p != nullptr) strblock::Partage(p);
    return true;
  }
  return CElementQB::vbEmpile(pclNiveau, pclVM, pclErreur, nFlags);
}

// Built as a CMaSourceQB so that the copy still pushes the source's name.
CGeneriqueObjet* CMaSourceQB::vpiCopie() { return new CMaSourceQB(this); }

}  // namespace vj

#include "vm/Source/CVM.h"

#include <cstring>

#include <vector>

#include "include/IObjetAPCode.h"
#include "include/STOCAW.h"
#include "util/any/LiaisonVM.h"
#include "util/platform/WinTime.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "util/values/CDateTimeBase.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CThread.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

IVMFactory* gpiVMFactory = nullptr;

namespace {
constexpr int kLIEU_OPERATEUR = 155;  // the operators are not there
constexpr int kLIEU_CONVERSION = 0;   // the conversion itself
constexpr int kLIEU_LECTURE_ENTIER = 60;
constexpr int kLIEU_DINO = 111;       // native objects are not there
constexpr int kECHEC_CONVERSION = 104;
// Where a full stack is reported from (the debug line "%s, %d").
constexpr const wchar_t* kSOURCE_PILE = L"Source/VMstack";
constexpr int kLIGNE_PILE = 1850;
// Parents followed at most when naming an interface object (a guard against a
// chain that loops back).
constexpr std::size_t kPROFONDEUR_PARENT_MAX = 64;

// Bytes of a conversion result in typed memory: a pointer for the values
// held by pointer, else the type's own size (at most one slot's value).
int nTailleResultat(const CTypeCommun& cl) {
  switch (cl.wGetTypeMasque()) {
    case 13: case 18: case 110: case 148: case 149:
      return static_cast<int>(sizeof(void*));
    case 16: case 19: case 28:
      if (cl.dwGetExtra() == 0) return static_cast<int>(sizeof(void*));
      break;
    default:
      break;
  }
  const int n = cl.nGetSize();
  return n < 0 ? 0 : (n > kTAILLE_RESULTAT_VM ? kTAILLE_RESULTAT_VM : n);
}
}  // namespace

void RemplitErreurInterne(CXError* pclErreur, int nLieu, int nDetail) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserErrorIE(nLieu, nDetail, &gstMyModuleInfo0, ERR_INTERNE_VM);
}

CVM::CVM(int nNiveaux)
    : m_clErreur(&gstMyModuleInfo0),
      m_tabPile(new CSLevel[static_cast<std::size_t>(nNiveaux > 0 ? nNiveaux : 1)]),
      m_nNiveaux(nNiveaux > 0 ? nNiveaux : 1) {}

CVM::~CVM() {
  std::atomic_ref<u32>(m_dwMarqueur).store(kMARQUEUR_DETRUIT, std::memory_order_seq_cst);
  bDepileNiveau(m_nSommet);
}

CSLevel* CVM::pclEmpileNiveau() {
  if (m_nSommet >= m_nNiveaux) return nullptr;
  return &m_tabPile[static_cast<std::size_t>(m_nSommet++)];
}

bool CVM::bDepileNiveau(int n) {
  for (int i = 0; i < n && m_nSommet > 0; ++i) {
    CSLevel& cl = m_tabPile[static_cast<std::size_t>(--m_nSommet)];
    if (cl.bProprietaire()) cl.Purge(this);
    cl.__Vide();
  }
  return true;
}

CSLevel* CVM::pclGetNiveau(int n) {
  if (n < 1 || n > m_nSommet) return nullptr;
  return &m_tabPile[static_cast<std::size_t>(m_nSommet - n)];
}

void CVM::__RemplaceNiveauPileTemporaire(CSLevel* pclCible, CSLevel* pclSource) {
  pclCible->Purge(this);
  pclCible->__Vide();
  pclCible->Take(pclSource);
}

// ---- Pushes and readers --------------------------------------------------------------------

namespace {

bool bPileFull(CXError& clErreur) {
  clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PILE_PLEINE);
  clErreur.AddDebugMessagePrintf(L"%s, %d", kSOURCE_PILE, kLIGNE_PILE);
  return false;
}

}  // namespace

bool CVM::bPush(const void* pValeur, unsigned short wType, CXError* pclErreur, const CTypeCommun* pclType) {
  if (m_nSommet >= m_nNiveaux) return bPileFull(m_clErreur);
  CSLevel& cl = m_tabPile[static_cast<std::size_t>(m_nSommet)];
  if (!cl.bFill(pValeur, wType, pclType, pclErreur)) return false;
  ++m_nSommet;
  if (m_nSommet >= m_nNiveaux) return bPileFull(m_clErreur);
  return true;
}

bool CVM::__bPushStr(const wchar_t* psz) {
  // The top is checked as bPush checks it: a string pushed past the end
  // would write outside the stack.
  if (m_nSommet >= m_nNiveaux) return bPileFull(m_clErreur);
  CSLevel& cl = m_tabPile[static_cast<std::size_t>(m_nSommet++)];
  CXYString<wchar_t> clTexte;
  if (psz != nullptr && psz[0] != 0) clTexte.nAffecteConversion(psz, -1);
  cl.SetTypeSimple(16, true);
  cl.SetPointeur(clTexte.pszGetBuffer());
  strblock::Partage(clTexte.pszGetBuffer());
  if (m_nSommet >= m_nNiveaux) return bPileFull(m_clErreur);
  return true;
}

bool CVM::__bReadIntOnStack(int nProfondeur, int& nValeur) {
  CSLevel* pcl = pclGetNiveau(nProfondeur);
  if (pcl == nullptr) {
    RemplitErreurInterne(&m_clErreur, kLIEU_LECTURE_ENTIER, nProfondeur);
    return false;
  }
  if (pcl->wGetType() == 8) {
    nValeur = pcl->Lit<i32>();
    return true;
  }
  i32 n = 0;
  if (s_nConvertirDepassement(pcl->pbyGetValeur(), pcl->clGetType(), &n, CTypeCommun::TypeI4, 0, nullptr, this,
                              nullptr) >= 100) {
    CConversionInvalide(pcl->clGetType(), CTypeCommun::TypeI4).RemplitErreur(&m_clErreur, kLIEU_LECTURE_ENTIER);
    return false;
  }
  nValeur = n;
  return true;
}

bool CVM::bPopStringConversion(CXYString<wchar_t>& clValeur, const STOCAW* pstOptions, CXError* pclErreur) {
  CSLevel* pcl = pclGetNiveau(1);
  if (pcl == nullptr) {
    RemplitErreurInterne(pclErreur, kLIEU_LECTURE_ENTIER, -1);
    return false;
  }
  const bool b = pcl->bGetStringConversion(clValeur, 0, pstOptions, pclErreur);
  bDepileNiveau(1);
  return b;
}

int CVM::ePopBool() {
  CSLevel* pcl = pclGetNiveau(1);
  if (pcl == nullptr) return 3;
  int eResultat = 3;
  const u16 w = pcl->wGetTypeMasque();
  if (pcl->clGetType().bNull()) {
    eResultat = 2;
  } else if (w == 1 || w == 8) {
    eResultat = pcl->Lit<i32>() != 0 ? 0 : 1;
  } else {
    i32 n = 0;
    if (s_nConvertirDepassement(pcl->pbyGetValeur(), pcl->clGetType(), &n, CTypeCommun::TypeBOOL, 1, nullptr, this,
                                nullptr) < 100) {
      eResultat = n != 0 ? 0 : 1;
    }
  }
  bDepileNiveau(1);
  return eResultat;
}

// ---- Conversion -------------------------------------------------------------------------------

int CVM::s_nConvertirDepassement(const void* pSource, const CTypeCommun& clSource, void* pDestination,
                                 const CTypeCommun& clDestination, unsigned int nOptions, const STOCAW* pstOptions,
                                 CVM*, CXError* pclErreur) {
  int nCode = kECHEC_CONVERSION;
  if (gstLiaisonConversion.pfnConversion != nullptr && pSource != nullptr && pDestination != nullptr) {
    alignas(8) unsigned char abyResultat[kTAILLE_RESULTAT_VM] = {};
    nCode = gstLiaisonConversion.pfnConversion(pSource, clSource.wGetTypeMasque(), abyResultat,
                                               clDestination.wGetTypeMasque(), nOptions, pstOptions);
    if (nCode < 100) {
      std::memcpy(pDestination, abyResultat, static_cast<std::size_t>(nTailleResultat(clDestination)));
    }
  }
  if (nCode >= 100) CConversionInvalide(clSource, clDestination).RemplitErreur(pclErreur, kLIEU_CONVERSION);
  return nCode;
}

// ---- Warnings, string mode, names -----------------------------------------------------------------

bool CVM::AppelMacro_bWarningAnomalie() { return false; }

void CVM::SignaleWarningExecutionCodeCourant(CXError*) {}

int CVM::vnGetModeChaine() { return 0; }

void CVM::s_RemplitErreurObjetDynamique(CXError* pclErreur, int nErreur, const wchar_t* pszTexte) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo0, static_cast<unsigned int>(nErreur), pszTexte != nullptr ? pszTexte : L"");
}

bool CVM::bEmpileProprieteDefautDINO(CObjetDINO*, CSLevel*, const CTypeCommun*, CXError* pclErreur) {
  RemplitErreurInterne(pclErreur, kLIEU_DINO, 1);
  return false;
}

void CVM::s_CreeNomParent(CTString* pclNom, IObjetAPCode* piObjet, int) {
  if (pclNom == nullptr) return;
  pclNom->Vide();
  // The names from the object up to its top parent, then joined from the top.
  std::vector<const wchar_t*> tabNoms;
  for (IObjetAPCode* pi = piObjet; pi != nullptr && tabNoms.size() < kPROFONDEUR_PARENT_MAX; pi = pi->vpiGetParent()) {
    tabNoms.push_back(pi->vpszGetNom());
  }
  for (auto it = tabNoms.rbegin(); it != tabNoms.rend(); ++it) {
    if (it != tabNoms.rbegin()) pclNom->Add(L'.');
    pclNom->Add(*it != nullptr ? *it : L"");
  }
}

void CVM::ArreteToutThread(CEnsembleThread* pclEnsemble) {
  if (pclEnsemble == nullptr) return;
  for (int i = 0; i < pclEnsemble->nGetNbElement(); ++i) {
    if (CThread* pcl = (*pclEnsemble)[i]) pcl->vArreteEtAttend();
  }
  pclEnsemble->SupprimeDernier(pclEnsemble->nGetNbElement());
}

CInstanceClasse* CVM::pclAlloueInstanceClasse(CKLClass* pclClasse) {
  if (pclClasse == nullptr) {
    RemplitErreurInterne(&m_clErreur, 155, 4);
    return nullptr;
  }
  const int nTaille = pclClasse->vnGetSize();
  auto* pcl = new (static_cast<std::size_t>(nTaille > 0 ? nTaille : 0)) CInstanceClasse(pclClasse, 1);
  if (!pclClasse->bInitStructure(pcl->pbyGetMembres(), L"", this, &m_clErreur)) {
    delete pcl;
    return nullptr;
  }
  CInstanceClasse::s_AddInstanceClasse(pcl);
  return pcl;
}

CContexteExecution* CVM::vpclGetContexteExecution() { return nullptr; }

IObjetAPCode* CVM::vpiGetObjetAPCode() { return nullptr; }

bool CVM::__bAddition(CSLevel*, CSLevel*, CSLevel*, CXError* pclErreur) {
  RemplitErreurInterne(pclErreur, kLIEU_OPERATEUR, 1);
  return false;
}

bool CVM::__bSoustraction(CSLevel*, CSLevel*, CSLevel*, CXError* pclErreur) {
  RemplitErreurInterne(pclErreur, kLIEU_OPERATEUR, 2);
  return false;
}

const wchar_t* CVM::vpszGetDateFixe() { return nullptr; }

const wchar_t* CVM::vpszGetHeureFixe() { return nullptr; }

void CVM::vInitDateHeure(CDateTimeBase& clDateHeure) { s_InitDateHeureHorloge(clDateHeure); }

void CVM::s_InitDateHeureHorloge(CDateTimeBase& clDateHeure) {
  _SYSTEMTIME st;
  GetLocalTime(&st);
  clDateHeure = CDateTimeBase();
  clDateHeure.bModifieAnnee(st.wYear);
  clDateHeure.bModifieMois(st.wMonth);
  clDateHeure.bModifieJour(st.wDay);
  clDateHeure.bModifieHeure(st.wHour);
  clDateHeure.bModifieMinute(st.wMinute);
  clDateHeure.bModifieSeconde(st.wSecond);
  clDateHeure.bModifieMilli(st.wMilliseconds);
}

}  // namespace vj

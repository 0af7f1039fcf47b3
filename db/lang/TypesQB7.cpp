#include "db/lang/TypesQB7.h"

#include <cstring>
#include <string>
#include <vector>

#include "db/clientserver/CBackupDesc.h"
#include "db/clientserver/CKLRSConfig.h"
#include "db/clientserver/CKLTask.h"
#include "db/clientserver/CMatViewPlanificationDINO.h"
#include "db/clientserver/COptimisationPlanifiee.h"
#include "db/clientserver/CPlanification.h"
#include "db/context/CKLRecord.h"
#include "db/context/CKLRecordItem.h"
#include "db/tables/CFTDesc.h"
#include "db/lang/TablesQB7.h"
#include "include/CCtxInfo.h"
#include "include/IObjetComposante.h"
#include "include/IVM.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// ---- Codes of the values handed to the machine.
constexpr unsigned int kRET_BOOLEEN = 1;
constexpr unsigned int kRET_NATUREL = 4;
constexpr unsigned int kRET_ENTIER = 8;
constexpr unsigned int kRET_VALEUR = 31;
constexpr unsigned int kRET_OBJET = 111;
constexpr unsigned int kRET_TABLEAU = 112;
constexpr unsigned int kRET_TEXTE = 121;
constexpr unsigned int kRET_PROCEDURE = 123;
constexpr unsigned int kRET_TEXTE_PAGE = 130;

// ---- Declared types.
constexpr std::uint32_t kT_BOOLEEN = 1;
constexpr std::uint32_t kT_ENTIER = 4;
constexpr std::uint32_t kT_ENTIER_SIGNE = 8;
constexpr std::uint32_t kT_VALEUR = 0x1F;
constexpr std::uint32_t kT_TABLEAU = 0x70;
constexpr std::uint32_t kT_TEXTE = 0x79;
constexpr std::uint32_t kT_PROCEDURE = 0x7B;
constexpr std::uint32_t kT_TEXTE_PAGE = 0x82;
constexpr std::uint32_t kT_PLANIFICATION = 0x6F | 10u << 16;

// Options byte of a property entry (the access word's second byte).
constexpr std::uint8_t kO_DEFAUT = STKLOPropriete::kDEFAUT;
constexpr std::uint8_t kO_SER = STKLOPropriete::kSERIALISE;
constexpr std::uint8_t kO_RW = STKLOPropriete::kLECTURE | STKLOPropriete::kECRITURE;

void Retour(CCtxInfo* pclCtx, void* p, unsigned int nCode) {
  if (pclCtx != nullptr && pclCtx->piGetVM() != nullptr) pclCtx->piGetVM()->RetourMethodeComposante(pclCtx, p, nCode);
}
// A text as the machine takes it: a shared string's characters, held by the
// hook for the time of the call; an empty text is the null string.
void RetourTexte(CCtxInfo* pclCtx, const std::wstring& s, unsigned int nCode) {
  CXYString<wchar_t> cs(s.empty() ? nullptr : s.c_str());
  Retour(pclCtx, const_cast<wchar_t*>(cs.pszGetBuffer()), nCode);
}
const wchar_t* pszParametre(void** pp) {
  const wchar_t* psz = pp != nullptr && pp[0] != nullptr ? *static_cast<const wchar_t* const*>(pp[0]) : nullptr;
  return psz != nullptr ? psz : L"";
}
int nParametre(void** pp) { return pp != nullptr && pp[0] != nullptr ? *static_cast<const int*>(pp[0]) : 0; }
bool bParametre(void** pp) { return pp != nullptr && pp[0] != nullptr && *static_cast<const signed char*>(pp[0]) != 0; }

// ---- Hooks by kind, over a member of the class.
template <class T>
T* Objet(void* p) {
  return static_cast<T*>(p);
}
template <class T>
ITypeDescription** HookType(ITypeDescription* pi) {
  T::ms_piType = pi;
  return &T::ms_piType;
}
void* HookObjetGlobal(CCtxInfo*, CXError*) { return nullptr; }
template <class T>
void* HookConstructeur(void**, CCtxInfo* pclCtx, CXError* pclErreur) {
  T* pcl = T::s_pclCreeObjet(pclCtx, pclErreur);
  return pcl != nullptr ? static_cast<IObjetComposante*>(pcl) : nullptr;
}
template <class T>
void HookCopie(void* p, void* pSource, CCtxInfo* pclCtx, CXError* pclErreur) {
  if (p != nullptr && pSource != nullptr && p != pSource) Objet<T>(p)->CopieObjet(pclCtx, pclErreur, *Objet<T>(pSource));
}
template <class T>
void HookRAZ(void* p, CCtxInfo* pclCtx, CXError* pclErreur) {
  if (p != nullptr) Objet<T>(p)->RAZObjet(pclCtx, pclErreur);
}
template <class T, std::wstring T::*M, unsigned int nCode = kRET_TEXTE>
int GetTexte(void* p, CCtxInfo* pclCtx, CXError*) {
  RetourTexte(pclCtx, Objet<T>(p)->*M, nCode);
  return 0;
}
template <class T, std::wstring T::*M>
void SetTexte(void* p, void** pp, CCtxInfo*, CXError*) {
  Objet<T>(p)->*M = pszParametre(pp);
}
template <class T, bool T::*M>
int GetBooleen(void* p, CCtxInfo* pclCtx, CXError*) {
  int n = Objet<T>(p)->*M ? 1 : 0;
  Retour(pclCtx, &n, kRET_BOOLEEN);
  return 0;
}
template <class T, bool T::*M>
void SetBooleen(void* p, void** pp, CCtxInfo*, CXError*) {
  Objet<T>(p)->*M = bParametre(pp);
}
template <class T, class N, N T::*M>
int GetEntier(void* p, CCtxInfo* pclCtx, CXError*) {
  int n = static_cast<int>(Objet<T>(p)->*M);
  Retour(pclCtx, &n, kRET_ENTIER);
  return 0;
}
template <class T, class N, N T::*M>
void SetEntier(void* p, void** pp, CCtxInfo*, CXError*) {
  Objet<T>(p)->*M = static_cast<N>(nParametre(pp));
}
template <class T, CPlanification* (T::*M)(CCtxInfo*, CXError*)>
int GetPlanification(void* p, CCtxInfo* pclCtx, CXError* pclErreur) {
  // The reference the schedule comes with passes to the machine.
  IObjetComposante* pi = (Objet<T>(p)->*M)(pclCtx, pclErreur);
  Retour(pclCtx, &pi, kRET_OBJET);
  return 0;
}

// Over the object's operations.
template <class T, std::wstring (T::*M)(CCtxInfo*, CXError*) const, unsigned int nCode = kRET_TEXTE>
int GetTexteOp(void* p, CCtxInfo* pclCtx, CXError* pclErreur) {
  RetourTexte(pclCtx, (Objet<T>(p)->*M)(pclCtx, pclErreur), nCode);
  return 0;
}
template <class T, void (T::*M)(CCtxInfo*, CXError*, const wchar_t*)>
void SetTexteOp(void* p, void** pp, CCtxInfo* pclCtx, CXError* pclErreur) {
  (Objet<T>(p)->*M)(pclCtx, pclErreur, pszParametre(pp));
}
template <class T, bool (T::*M)(CCtxInfo*, CXError*) const>
int GetBooleenOp(void* p, CCtxInfo* pclCtx, CXError* pclErreur) {
  int n = (Objet<T>(p)->*M)(pclCtx, pclErreur) ? 1 : 0;
  Retour(pclCtx, &n, kRET_BOOLEEN);
  return 0;
}
template <class T, void (T::*M)(CCtxInfo*, CXError*, bool)>
void SetBooleenOp(void* p, void** pp, CCtxInfo* pclCtx, CXError* pclErreur) {
  (Objet<T>(p)->*M)(pclCtx, pclErreur, bParametre(pp));
}
template <class T, class N, N (T::*M)(CCtxInfo*, CXError*) const, unsigned int nCode>
int GetEntierOp(void* p, CCtxInfo* pclCtx, CXError* pclErreur) {
  int n = static_cast<int>((Objet<T>(p)->*M)(pclCtx, pclErreur));
  Retour(pclCtx, &n, nCode);
  return 0;
}
template <class T, class N, void (T::*M)(CCtxInfo*, CXError*, N)>
void SetEntierOp(void* p, void** pp, CCtxInfo* pclCtx, CXError* pclErreur) {
  (Objet<T>(p)->*M)(pclCtx, pclErreur, static_cast<N>(nParametre(pp)));
}

int GetJauge(void* p, CCtxInfo* pclCtx, CXError*) {
  void* pJauge = Objet<CBackupDesc>(p)->piJauge;
  Retour(pclCtx, &pJauge, kRET_PROCEDURE);
  return 0;
}
void SetJauge(void* p, void** pp, CCtxInfo*, CXError*) {
  Objet<CBackupDesc>(p)->piJauge =
      pp != nullptr && pp[0] != nullptr ? *static_cast<IJaugeExec* const*>(pp[0]) : nullptr;
}
int GetIdentifiantTache(void* p, CCtxInfo* pclCtx, CXError*) {
  int n = static_cast<int>(Objet<CKLTask>(p)->nGetIdentifiant());
  Retour(pclCtx, &n, kRET_ENTIER);
  return 0;
}
// ---- Arrays: handed over with the reference the object's operation gave;
// given as the machine's array interface.
IKLTableau* piTableauParametre(void** pp) {
  return pp != nullptr && pp[0] != nullptr ? *static_cast<IKLTableau* const*>(pp[0]) : nullptr;
}
template <class T, IKLTableau* (T::*M)(CCtxInfo*, CXError*)>
int GetTableau(void* p, CCtxInfo* pclCtx, CXError* pclErreur) {
  IKLTableau* pi = (Objet<T>(p)->*M)(pclCtx, pclErreur);
  Retour(pclCtx, &pi, kRET_TABLEAU);
  return 0;
}
template <class T, IKLTableau* (T::*M)(CCtxInfo*, CXError*) const>
int GetTableauConst(void* p, CCtxInfo* pclCtx, CXError* pclErreur) {
  IKLTableau* pi = (Objet<T>(p)->*M)(pclCtx, pclErreur);
  Retour(pclCtx, &pi, kRET_TABLEAU);
  return 0;
}
template <class T, void (T::*M)(CCtxInfo*, CXError*, IKLTableau*)>
void SetTableau(void* p, void** pp, CCtxInfo* pclCtx, CXError* pclErreur) {
  (Objet<T>(p)->*M)(pclCtx, pclErreur, piTableauParametre(pp));
}

void* AccesseurFichiers(void* p, CCtxInfo*, CXError*) {
  return static_cast<IObjetBase*>(Objet<COptimisationPlanifiee>(p)->pclGetCollectionFichiers());
}
void SetResolution(void* p, void** pp, CCtxInfo* pclCtx, CXError* pclErreur) {
  Objet<CKLRSConfig>(p)->SetResolutionConflitModification(pclCtx, pclErreur, nParametre(pp));
}
void SetPassword(void* p, void** pp, CCtxInfo* pclCtx, CXError* pclErreur) {
  Objet<CKLRSConfig>(p)->SetPassword(pclCtx, pclErreur, CXYString<wchar_t>(pszParametre(pp)));
}

// ---- The record and its items.
template <class T>
void HookCopieValeur(void* p, void* pSource, CCtxInfo* pclCtx, CXError* pclErreur) {
  if (p != nullptr && pSource != nullptr && p != pSource) Objet<T>(p)->CopieObjet(pclCtx, pclErreur, Objet<T>(pSource));
}
int GetSourceTable(void* p, CCtxInfo* pclCtx, CXError*) {
  RetourTexte(pclCtx, Objet<CKLRecord>(p)->pszGetName(), kRET_TEXTE);
  return 0;
}
int GetContenu(void* p, CCtxInfo* pclCtx, CXError* pclErreur) {
  CAny clValeur = Objet<CKLRecord>(p)->Getcontent(pclCtx, pclErreur);
  Retour(pclCtx, &clValeur, kRET_VALEUR);
  return 0;
}
// The record's items: the record itself, answering its sub-elements.
void* AccesseurRubriques(void* p, CCtxInfo*, CXError*) { return Objet<CKLRecord>(p)->vpiGetObjetBase(); }
int GetValeurRubrique(void* p, CCtxInfo* pclCtx, CXError* pclErreur) {
  CAny clValeur = Objet<CKLRecordItem>(p)->GetValue(pclCtx, pclErreur);
  Retour(pclCtx, &clValeur, kRET_VALEUR);
  return 0;
}
void SetValeurRubrique(void* p, void** pp, CCtxInfo* pclCtx, CXError* pclErreur) {
  // The given value copied, its type kept.
  CAny clValeur;
  if (pp != nullptr && pp[0] != nullptr) clValeur = *static_cast<const CAny*>(pp[0]);
  Objet<CKLRecordItem>(p)->SetValue(pclCtx, pclErreur, clValeur);
}
int GetRubriqueNulle(void* p, CCtxInfo* pclCtx, CXError* pclErreur) {
  int n = Objet<CKLRecordItem>(p)->GetNullValue(pclCtx, pclErreur) ? 1 : 0;
  Retour(pclCtx, &n, kRET_BOOLEEN);
  return 0;
}
void SetRubriqueNulle(void* p, void** pp, CCtxInfo* pclCtx, CXError* pclErreur) {
  Objet<CKLRecordItem>(p)->SetNullValue(pclCtx, pclErreur, bParametre(pp));
}
// The elements of an array item: the item itself, one more language
// reference on it.
void* AccesseurElements(void* p, CCtxInfo*, CXError*) { return Objet<CKLRecordItem>(p)->vpiGetObjetBase(); }

template <class F>
void* Fn(F* pfn) {
  return reinterpret_cast<void*>(pfn);
}

// ---- The entries.
struct STMembre {
  const char* pszNom;  // its language name (the name key's text)
  std::uint32_t nType;
  void* pfnGet;
  void* pfnGetObjet;
  void* pfnSet;
  std::uint8_t nOptions;
};

struct STClasseQB7 {
  std::uint32_t nIdentifiant;
  const char* pszNom;
  int nTypeRef;  // 1-based in gstTabTypeRef7
  std::uint32_t nFlags;
  std::uint32_t nFlagsMembre;
  void* pfnType;
  void* pfnCopie;
  void* pfnRAZ;
  void* pfnConstructeur;
  std::vector<STMembre> tabProprietes;
  // At most one accessor: its name, element type and kind word.
  const char* pszAccesseur = nullptr;
  std::uint32_t nTypeAccesseur = 0;
  std::uint32_t nMotAccesseur = 0;
  void* pfnAccesseur = nullptr;
};

#define VJ_T(C, M) Fn(&GetTexte<C, &C::M>)
#define VJ_ST(C, M) Fn(&SetTexte<C, &C::M>)
#define VJ_B(C, M) Fn(&GetBooleen<C, &C::M>)
#define VJ_SB(C, M) Fn(&SetBooleen<C, &C::M>)
#define VJ_N(C, N, M) Fn(&GetEntier<C, N, &C::M>)
#define VJ_SN(C, N, M) Fn(&SetEntier<C, N, &C::M>)
#define VJ_CLASSE(C) Fn(&HookType<C>), Fn(&HookCopie<C>), Fn(&HookRAZ<C>), Fn(&HookConstructeur<C>)

std::vector<STClasseQB7> tabClassesQB7() {
  std::vector<STClasseQB7> tab;
  using X = CFTDesc;
  tab.push_back({1152, "IndexFullText", 5, 0xE9200090, 0xE9200090, VJ_CLASSE(X),
                 {{"Name", kT_TEXTE, Fn(&GetTexteOp<X, &X::GetName>), nullptr, Fn(&SetTexteOp<X, &X::SetName>), kO_SER},
                  {"Items", kT_TEXTE, Fn(&GetTexteOp<X, &X::GetItems>), nullptr, Fn(&SetTexteOp<X, &X::SetItems>),
                   kO_SER},
                  {"CaseSensitive", kT_BOOLEEN, Fn(&GetBooleenOp<X, &X::GetCaseSensitive>), nullptr,
                   Fn(&SetBooleenOp<X, &X::SetCaseSensitive>), kO_SER},
                  {"AccentuationSensitive", kT_BOOLEEN, Fn(&GetBooleenOp<X, &X::GetAccentuationSensitive>), nullptr,
                   Fn(&SetBooleenOp<X, &X::SetAccentuationSensitive>), kO_SER},
                  {"MinimalLength", kT_ENTIER, Fn(&GetEntierOp<X, u32, &X::GetMinimalLength, kRET_NATUREL>), nullptr,
                   Fn(&SetEntierOp<X, u32, &X::SetMinimalLength>), kO_SER},
                  {"ManageHTML", kT_BOOLEEN, Fn(&GetBooleenOp<X, &X::GetManageHTML>), nullptr,
                   Fn(&SetBooleenOp<X, &X::SetManageHTML>), kO_SER},
                  {"ManageRTF", kT_BOOLEEN, Fn(&GetBooleenOp<X, &X::GetManageRTF>), nullptr,
                   Fn(&SetBooleenOp<X, &X::SetManageRTF>), kO_SER},
                  {"StopWord", kT_TEXTE_PAGE, Fn(&GetTexteOp<X, &X::GetStopWord, kRET_TEXTE_PAGE>), nullptr,
                   Fn(&SetTexteOp<X, &X::SetStopWord>), kO_SER},
                  {"Synonym", kT_TEXTE_PAGE, Fn(&GetTexteOp<X, &X::GetSynonym, kRET_TEXTE_PAGE>), nullptr,
                   Fn(&SetTexteOp<X, &X::SetSynonym>), kO_SER},
                  {"Stemming", kT_ENTIER_SIGNE, Fn(&GetEntierOp<X, int, &X::GetStemming, kRET_ENTIER>), nullptr,
                   Fn(&SetEntierOp<X, int, &X::SetStemming>), kO_SER},
                  {"TokenizerVersion", kT_ENTIER, Fn(&GetEntierOp<X, u32, &X::GetTokenizerVersion, kRET_NATUREL>),
                   nullptr, Fn(&SetEntierOp<X, u32, &X::SetTokenizerVersion>), kO_SER}}});
  using B = CBackupDesc;
  tab.push_back({1164, "hDescriptionSauvegarde", 3, 0xE9200090, 0xE9200090, VJ_CLASSE(B),
                 {{"Source", kT_TEXTE, VJ_T(B, sSource), nullptr, VJ_ST(B, sSource), kO_SER},
                  {"Destination", kT_TEXTE, VJ_T(B, sDestination), nullptr, VJ_ST(B, sDestination), kO_SER},
                  {"AvecIndex", kT_BOOLEEN, VJ_B(B, bAvecIndex), nullptr, VJ_SB(B, bAvecIndex), kO_SER},
                  {"Description", kT_TEXTE, VJ_T(B, sDescription), nullptr, VJ_ST(B, sDescription), kO_SER},
                  {"Jauge", kT_PROCEDURE, nullptr, Fn(&GetJauge), Fn(&SetJauge), kO_SER},
                  {"ProcedureAvant", kT_TEXTE, VJ_T(B, sProcedureAvant), nullptr, VJ_ST(B, sProcedureAvant), kO_SER},
                  {"ProcedureApres", kT_TEXTE, VJ_T(B, sProcedureApres), nullptr, VJ_ST(B, sProcedureApres), kO_SER},
                  {"LimiteNombreSauvegarde", kT_ENTIER_SIGNE, VJ_N(B, u32, nLimiteNombreSauvegarde), nullptr,
                   VJ_SN(B, u32, nLimiteNombreSauvegarde), kO_SER},
                  {"PlanificationComplete", kT_PLANIFICATION, nullptr,
                   Fn(&GetPlanification<B, &B::GetObjetPlanificationComplete>), nullptr, kO_SER | kO_RW},
                  {"PlanificationDifferentielle", kT_PLANIFICATION, nullptr,
                   Fn(&GetPlanification<B, &B::GetObjetPlanificationDifferentielle>), nullptr, kO_SER | kO_RW},
                  {"Identifiant", kT_ENTIER_SIGNE, VJ_N(B, u32, nIdentifiant), nullptr, nullptr, kO_SER},
                  {"User", kT_TEXTE, VJ_T(B, sUser), nullptr, nullptr, kO_SER},
                  {"Actif", kT_BOOLEEN, VJ_B(B, bActif), nullptr, VJ_SB(B, bActif), kO_SER},
                  {"Compression", kT_ENTIER_SIGNE, VJ_N(B, u32, nCompression), nullptr, VJ_SN(B, u32, nCompression),
                   kO_SER}}});
  using K = CKLTask;
  tab.push_back({1179, "hT\xC3\xA2" "chePlanifi\xC3\xA9" "e", 4, 0xE9200090, 0xE9200090, VJ_CLASSE(K),
                 {{"JourDuMois", kT_TEXTE, VJ_T(K, sJourDuMois), nullptr, VJ_ST(K, sJourDuMois), 0},
                  {"JourDeLaSemaine", kT_TEXTE, VJ_T(K, sJourDeLaSemaine), nullptr, VJ_ST(K, sJourDeLaSemaine), 0},
                  {"Mois", kT_TEXTE, VJ_T(K, sMois), nullptr, VJ_ST(K, sMois), 0},
                  {"Heure", kT_TEXTE, VJ_T(K, sHeure), nullptr, VJ_ST(K, sHeure), 0},
                  {"Minute", kT_TEXTE, VJ_T(K, sMinute), nullptr, VJ_ST(K, sMinute), 0},
                  {"NombreExecution", kT_ENTIER_SIGNE, VJ_N(K, int, nNombreExecution), nullptr,
                   VJ_SN(K, int, nNombreExecution), 0},
                  {"JourDuMoisOuDeLaSemaine", kT_BOOLEEN, VJ_B(K, bJourDuMoisOuDeLaSemaine), nullptr,
                   VJ_SB(K, bJourDuMoisOuDeLaSemaine), 0},
                  {"Description", kT_TEXTE, VJ_T(K, sDescription), nullptr, VJ_ST(K, sDescription), 0},
                  {"Procedure", kT_TEXTE, VJ_T(K, sProcedure), nullptr, VJ_ST(K, sProcedure), 0},
                  {"Parametre", kT_TABLEAU, Fn(&GetTableau<K, &K::GetParametre>), nullptr, nullptr, 0},
                  {"HeureUTC", kT_BOOLEEN, VJ_B(K, bHeureUTC), nullptr, VJ_SB(K, bHeureUTC), 0},
                  {"Identifiant", kT_ENTIER_SIGNE, Fn(&GetIdentifiantTache), nullptr, nullptr, 0},
                  {"Utilisateur", kT_TEXTE, VJ_T(K, sUtilisateur), nullptr, nullptr, 0},
                  {"Actif", kT_BOOLEEN, VJ_B(K, bActif), nullptr, VJ_SB(K, bActif), 0}}});
  using P = CPlanification;
  tab.push_back({1194, "hPlanification", 10, 0xE9200090, 0xE9200090, VJ_CLASSE(P),
                 {{"Heure", kT_TEXTE, VJ_T(P, sHeure), nullptr, VJ_ST(P, sHeure), kO_SER},
                  {"JourDeLaSemaine", kT_TEXTE, VJ_T(P, sJourDeLaSemaine), nullptr, VJ_ST(P, sJourDeLaSemaine), kO_SER},
                  {"JourDuMois", kT_TEXTE, VJ_T(P, sJourDuMois), nullptr, VJ_ST(P, sJourDuMois), kO_SER},
                  {"Minute", kT_TEXTE, VJ_T(P, sMinute), nullptr, VJ_ST(P, sMinute), kO_SER},
                  {"Mois", kT_TEXTE, VJ_T(P, sMois), nullptr, VJ_ST(P, sMois), kO_SER},
                  {"JourDuMoisOuDeLaSemaine", kT_BOOLEEN, VJ_B(P, bJourDuMoisOuDeLaSemaine), nullptr,
                   VJ_SB(P, bJourDuMoisOuDeLaSemaine), kO_SER},
                  {"HeureUTC", kT_BOOLEEN, VJ_B(P, bHeureUTC), nullptr, VJ_SB(P, bHeureUTC), kO_SER}}});
  using O = COptimisationPlanifiee;
  tab.push_back({1202, "hOptimisationPlanifi\xC3\xA9" "e", 6, 0xE9200090, 0xE9200090, VJ_CLASSE(O),
                 {{"Planification", kT_PLANIFICATION, nullptr, Fn(&GetPlanification<O, &O::GetObjetPlanification>),
                   nullptr, kO_SER | kO_RW},
                  {"Identifiant", kT_ENTIER_SIGNE, VJ_N(O, u32, nIdentifiant), nullptr, nullptr, kO_SER},
                  {"User", kT_TEXTE, VJ_T(O, sUser), nullptr, nullptr, kO_SER},
                  {"Actif", kT_BOOLEEN, VJ_B(O, bActif), nullptr, VJ_SB(O, bActif), kO_SER},
                  {"NombreExecution", kT_ENTIER_SIGNE, VJ_N(O, int, nNumberExecution), nullptr,
                   VJ_SN(O, int, nNumberExecution), kO_SER},
                  {"Description", kT_TEXTE, VJ_T(O, sDescription), nullptr, VJ_ST(O, sDescription), kO_SER}},
                 "Fichier", 0xB006F, 0x20204, Fn(&AccesseurFichiers)});
  using F = CParametreFichier;
  tab.push_back({1210, "hParam\xC3\xA8" "treFichier", 11, 0xE9200091, 0xE9200090, VJ_CLASSE(F),
                 {{"Nom", kT_TEXTE, VJ_T(F, sNom), nullptr, VJ_ST(F, sNom), kO_SER},
                  {"MotDePasse", kT_TEXTE, nullptr, nullptr, VJ_ST(F, sMotDePasse), 0},
                  {"Option", kT_ENTIER_SIGNE, VJ_N(F, int, nOption), nullptr, VJ_SN(F, int, nOption), kO_SER}}});
  using R = CKLRSConfig;
  tab.push_back({1214, "hRSConfig", 7, 0xEB204290, 0xEB204290, VJ_CLASSE(R),
                 {{"Serveur", kT_TEXTE, VJ_T(R, sServeur), nullptr, VJ_ST(R, sServeur), kO_SER},
                  {"Identifiant", kT_ENTIER_SIGNE, VJ_N(R, u32, nIdentifiant), nullptr, nullptr, kO_SER},
                  {"Planification", kT_PLANIFICATION, nullptr, Fn(&GetPlanification<R, &R::GetObjetPlanification>),
                   nullptr, kO_SER | kO_RW},
                  {"ResolutionConflitModification", kT_ENTIER_SIGNE, VJ_N(R, int, nResolutionConflitModification),
                   nullptr, Fn(&SetResolution), kO_SER},
                  {"ProcedureResolutionConflitModification", kT_TEXTE, VJ_T(R, sProcedureResolutionConflitModification),
                   nullptr, VJ_ST(R, sProcedureResolutionConflitModification), kO_SER},
                  {"Bidirectionnelle", kT_BOOLEEN, VJ_B(R, bBidirectionnelle), nullptr, VJ_SB(R, bBidirectionnelle),
                   kO_SER},
                  {"Fichier", kT_TABLEAU, Fn(&GetTableau<R, &R::GetFichier>), nullptr,
                   Fn(&SetTableau<R, &R::SetFichier>), kO_SER},
                  // Given, never read back by the language nor serialised.
                  {"Password", kT_TEXTE_PAGE, nullptr, Fn(&GetTexte<R, &R::sPassword, kRET_TEXTE_PAGE>),
                   Fn(&SetPassword), 0},
                  {"Description", kT_TEXTE, VJ_T(R, sDescription), nullptr, VJ_ST(R, sDescription), kO_SER}}});
  // 7 and 8: the record and its items.
  using E = CKLRecord;
  tab.push_back({1224, "Enregistrement", 1, 0xEB200010, 0xEB200010, Fn(&HookType<E>), Fn(&HookCopieValeur<E>),
                 Fn(&HookRAZ<E>), Fn(&HookConstructeur<E>),
                 {{"SourceTable", kT_TEXTE, Fn(&GetSourceTable), nullptr, nullptr, kO_SER},
                  {"content", kT_VALEUR, Fn(&GetContenu), nullptr, nullptr, 0}},
                 "Item", 0x2006F, 0x20206, Fn(&AccesseurRubriques)});
  using I = CKLRecordItem;
  tab.push_back({1228, "RubriqueEnregistrement", 2, 0xEB200011, 0xEB200010, Fn(&HookType<I>), Fn(&HookCopieValeur<I>),
                 Fn(&HookRAZ<I>), Fn(&HookConstructeur<I>),
                 {{"Value", kT_VALEUR, Fn(&GetValeurRubrique), nullptr, Fn(&SetValeurRubrique), kO_SER | kO_DEFAUT},
                  {"NullValue", kT_BOOLEEN, Fn(&GetRubriqueNulle), nullptr, Fn(&SetRubriqueNulle), kO_SER}},
                 "ItemArray", 0x2006F, 0x20204, Fn(&AccesseurElements)});
  using V = CMatViewPlanificationDINO;
  tab.push_back({1232, "hPlanificationVueMat\xC3\xA9rialis\xC3\xA9" "e", 8, 0xEB210210, 0xEB200210, VJ_CLASSE(V),
                 {{"Planification", kT_PLANIFICATION, nullptr, Fn(&GetPlanification<V, &V::GetObjetPlanification>),
                   nullptr, kO_SER | kO_RW},
                  {"Identifiant", kT_ENTIER_SIGNE, VJ_N(V, u32, nIdentifiant), nullptr, nullptr, kO_SER},
                  {"Description", kT_TEXTE, VJ_T(V, sDescription), nullptr, VJ_ST(V, sDescription), kO_SER},
                  {"Views", kT_TABLEAU, Fn(&GetTableauConst<V, &V::GetViews>), nullptr,
                   Fn(&SetTableau<V, &V::SetViews>), kO_SER},
                  {"User", kT_TEXTE, VJ_T(V, sUser), nullptr, nullptr, kO_SER},
                  {"Actif", kT_BOOLEEN, VJ_B(V, bEnabled), nullptr, VJ_SB(V, bEnabled), kO_SER}}});
  return tab;
}

const char* s_pszNumero(std::uintptr_t n) { return reinterpret_cast<const char*>(n); }

// The constructor of every class: no result, no parameter.
constexpr std::uint8_t kSIGNATURE_CONSTRUCTEUR[5] = {0, 0, 0, 0, 0};

// The second setters: the machine's way to write a property the language
// may only read (by class and property name).
struct STSecondSetter {
  int nClasse;
  const char* pszNom;
  void* pfn;
};
void* pfnSecondSetter(int nClasse, const char* pszNom) {
  static const STSecondSetter kTAB[] = {
      {1, "Identifiant", Fn(&KLL_CBackupDesc_FS_Identifiant)},
      {1, "User", Fn(&KLL_CBackupDesc_FS_User)},
      {4, "Identifiant", Fn(&KLL_COptimisationPlanifiee_FS_Identifiant)},
      {4, "User", Fn(&KLL_COptimisationPlanifiee_FS_User)},
      {6, "Identifiant", Fn(&KLL_CKLRSConfig_FS_Identifiant)},
      {7, "SourceTable", Fn(&KLL_CKLRecord_FS_SourceTable)},
      {9, "Identifiant", Fn(&KLL_CMatViewPlanificationDINO_FS_Identifiant)},
      {9, "User", Fn(&KLL_CMatViewPlanificationDINO_FS_User)},
  };
  for (const STSecondSetter& st : kTAB)
    if (st.nClasse == nClasse && std::strcmp(st.pszNom, pszNom) == 0) return st.pfn;
  return nullptr;
}

// The descriptors and their tables, built once at load and read-only after.
struct STTypesQB7 {
  std::vector<STClasseQB7> tabSource = tabClassesQB7();
  STKLOClasse tabClasse[kNB_CLASSES_QB7] = {};
  STKLSyntaxe tabConstructeur[kNB_CLASSES_QB7] = {};
  std::vector<STKLOPropriete> tabPropriete[kNB_CLASSES_QB7];
  STKLOAccesseur tabAccesseur[kNB_CLASSES_QB7] = {};
  std::vector<std::pair<std::uint32_t, const char*>> tabNom;

  STTypesQB7() {
    for (int c = 0; c < kNB_CLASSES_QB7; ++c) {
      const STClasseQB7& stS = tabSource[static_cast<std::size_t>(c)];
      tabNom.emplace_back(stS.nIdentifiant, stS.pszNom);
      STKLSyntaxe& stC = tabConstructeur[c];
      stC.pfnFonction = stS.pfnConstructeur;
      stC.ptabType = kSIGNATURE_CONSTRUCTEUR;
      stC.nNbParametre = 0;
      stC.nFlags = 0x2;  // a class constructor
      std::uint32_t nId = stS.nIdentifiant;
      for (const STMembre& stM : stS.tabProprietes) {
        STKLOPropriete st{};
        st.pszNom = s_pszNumero(++nId);
        st.nHash = nCleNomQB7(stM.pszNom);
        st.nFlags1 = stS.nFlagsMembre;
        st.nFlags2 = 0x81;
        st.nType = stM.nType;
        st.pfnGet = stM.pfnGet;
        st.pfnGetObjet = stM.pfnGetObjet;
        st.pfnSet = stM.pfnSet;
        st.pfnSetSecond = pfnSecondSetter(c, stM.pszNom);
        st.nDeux = 2;
        st.nOptions = stM.nOptions;
        tabPropriete[c].push_back(st);
        tabNom.emplace_back(nId, stM.pszNom);
      }
      STKLOClasse& st = tabClasse[c];
      st.pszNom[0] = s_pszNumero(stS.nIdentifiant);
      st.pszTypeID = gstTabTypeRef7[stS.nTypeRef - 1];
      st.nFlags1 = stS.nFlags;
      st.nFlags2 = 0x81;
      st.nDeux = 2;
      st.pfnCopie = stS.pfnCopie;
      st.pfnType = stS.pfnType;
      st.ptabConstructeur = &stC;
      st.nNbConstructeur = 1;
      st.nNbPropriete = static_cast<std::uint32_t>(tabPropriete[c].size());
      st.ptabPropriete = tabPropriete[c].data();
      st.pfnObjetGlobal = Fn(&HookObjetGlobal);
      st.pfnRAZ = stS.pfnRAZ;
      if (stS.pszAccesseur != nullptr) {
        STKLOAccesseur& stA = tabAccesseur[c];
        stA.pszNom = s_pszNumero(++nId);
        stA.nHash = nCleNomQB7(stS.pszAccesseur);
        stA.nFlags1 = stS.nFlagsMembre;
        stA.nFlags2 = 0x81;
        stA.nType = stS.nTypeAccesseur;
        stA.pfnAccesseur = stS.pfnAccesseur;
        stA.nGenre = static_cast<std::uint8_t>(stS.nMotAccesseur);
        stA.nAcces = static_cast<std::uint8_t>(stS.nMotAccesseur >> 8);
        stA.nOptions = static_cast<std::uint8_t>(stS.nMotAccesseur >> 16);
        stA.nIdentifiantSuivant = nId + 1;
        st.nNbAccesseur = 1;
        st.ptabAccesseur = &stA;
        tabNom.emplace_back(nId, stS.pszAccesseur);
      }
    }
  }
  static const STTypesQB7& s_st() {
    static const STTypesQB7 st;
    return st;
  }
};

}  // namespace

std::uint32_t nCleNomQB7(const char* psz) {
  std::uint32_t n = 2166136261u;
  for (; *psz != '\0'; ++psz) {
    char c = *psz;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    n = (n ^ static_cast<std::uint8_t>(c)) * 16777619u;
  }
  return n;
}

const STKLOClasse* const gpstTabClasse7[kNB_CLASSES_QB7 + 1] = {
    &STTypesQB7::s_st().tabClasse[0], &STTypesQB7::s_st().tabClasse[1], &STTypesQB7::s_st().tabClasse[2],
    &STTypesQB7::s_st().tabClasse[3], &STTypesQB7::s_st().tabClasse[4], &STTypesQB7::s_st().tabClasse[5],
    &STTypesQB7::s_st().tabClasse[6], &STTypesQB7::s_st().tabClasse[7], &STTypesQB7::s_st().tabClasse[8],
    &STTypesQB7::s_st().tabClasse[9], nullptr};

const char* pszNomElementTypesQB7(std::uint32_t nIdentifiant) {
  for (const auto& st : STTypesQB7::s_st().tabNom)
    if (st.first == nIdentifiant) return st.second;
  return nullptr;
}

void KLL_CBackupDesc_FS_Identifiant(void* p, void** pp, CCtxInfo* c, CXError* e) {
  SetEntier<CBackupDesc, u32, &CBackupDesc::nIdentifiant>(p, pp, c, e);
}
void KLL_CBackupDesc_FS_User(void* p, void** pp, CCtxInfo* c, CXError* e) {
  SetTexte<CBackupDesc, &CBackupDesc::sUser>(p, pp, c, e);
}
void KLL_COptimisationPlanifiee_FS_Identifiant(void* p, void** pp, CCtxInfo* c, CXError* e) {
  SetEntier<COptimisationPlanifiee, u32, &COptimisationPlanifiee::nIdentifiant>(p, pp, c, e);
}
void KLL_COptimisationPlanifiee_FS_User(void* p, void** pp, CCtxInfo* c, CXError* e) {
  SetTexte<COptimisationPlanifiee, &COptimisationPlanifiee::sUser>(p, pp, c, e);
}
void KLL_CKLRSConfig_FS_Identifiant(void* p, void** pp, CCtxInfo* c, CXError* e) {
  SetEntier<CKLRSConfig, u32, &CKLRSConfig::nIdentifiant>(p, pp, c, e);
}
void KLL_CKLRecord_FS_SourceTable(void* p, void** pp, CCtxInfo*, CXError*) {
  Objet<CKLRecord>(p)->SetName(pszParametre(pp));
}
void KLL_CMatViewPlanificationDINO_FS_Identifiant(void* p, void** pp, CCtxInfo* c, CXError* e) {
  SetEntier<CMatViewPlanificationDINO, u32, &CMatViewPlanificationDINO::nIdentifiant>(p, pp, c, e);
}
void KLL_CMatViewPlanificationDINO_FS_User(void* p, void** pp, CCtxInfo* c, CXError* e) {
  SetTexte<CMatViewPlanificationDINO, &CMatViewPlanificationDINO::sUser>(p, pp, c, e);
}

}  // namespace vj

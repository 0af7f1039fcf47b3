// A fake component (number 14, "NAT") whose native classes have real native
// functions: constructors with syntaxes, properties of every kind the
// machine treats apart, copy, reset, clone, a functor, a method and a
// default property. Every native call is written to the journal
// (gtabJournalNatif) as text, so that a test sees what the machine called
// and with what.
//
// Classes (class number: name):
// - 0 "Compteur": constructors () and (I4: the start value; -1 fails with
//   user error 1150 at level 3); properties 0 Valeur (I4, read and write,
//   the default property), 1 Entiers (array of I4, type 64: 10, 20, 30),
//   2 Lecture (I4 without setter), 3 Ecriture (I4 without getter); copy,
//   reset and clone functions; a functor (I4): the value grows by it and is
//   returned.
// - 1 "Simple": one constructor (); property Valeur without the default
//   flag; copy function only (no reset, no clone, no default property).
//   Accessor 0 Appel (kind 12): its interface calls methods by name
//   (CAppelNatif): "Ajoute" (I4: the value grows by it and is returned),
//   "Rien" (no value back), any other name fails with user error 1150; the
//   settings below apply to it as to the method.
// - 2 "Abstrait": flagged as having no instances (flags 2 bit 5).
// Method gstMethodeAjoute (syntax 0: the object, then one I4): the value
// grows by the parameter; while gnReessaieNatif > 0 a call answers the
// level 0x40000001 (call again) and the count drops; gnNiveauNatif, when
// not 1, is the level the next call answers (once).
//
// Use: CGestComposante::bChargeComposante(14, &InfoComposanteNAT, true), and
// reset the journal and the settings with RAZNatif().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/CCtxInfo.h"
#include "include/IAppelProcedure.h"
#include "include/IObjetAppelProcedure.h"
#include "include/IObjetComposante.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "include/IVM.h"
#include "include/STKLFonction.h"
#include "util/errors/CXError.h"
#include "vm/module/ErrorDef0.h"
#include "vm/utilities/CKLArray.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}  // namespace vj

namespace vj::test {

inline std::vector<std::string> gtabJournalNatif;
inline int gnReessaieNatif = 0;
inline int gnNiveauNatif = 1;
inline void NoteNatif(const std::string& s) { gtabJournalNatif.push_back(s); }

// The native data of an object and its component object (counted; the
// machine's wrapper holds one reference).
class CObjetNatif final : public IObjetComposante {
 public:
  explicit CObjetNatif(int nValeur) : m_nValeur(nValeur) {
    m_clEntiers.bAjoute(10);
    m_clEntiers.bAjoute(20);
    m_clEntiers.bAjoute(30);
    ++ms_nVivants;
  }
  ~CObjetNatif() { --ms_nVivants; }
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override {
    const int n = --m_nRef;
    if (n == 0) delete this;
    return n;
  }
  void* vpGetObjetC() override { return this; }
  ITypeDescription* vpiGetTypeReel() override { return nullptr; }
  IKLObjetComposante* vpiGetKLObjetComposante() override { return m_piKL; }
  void vSetKLObjetComposante(IKLObjetComposante* pi) override { m_piKL = pi; }
  IObjetComposante* vpiGetObjetSynchronisation() override { return this; }
  void vNotifieLiberationExplicite() override {}
  bool vbGetObjetC(void*& p, ITypeDescription*, int, CXError*) override {
    p = this;
    return true;
  }
  void* vpGetSafeObjetC(ITypeDescription*) override { return this; }
  bool vbEgaliteObjet(IObjetComposante* pi) override { return pi == this; }
  int veDumpMemoire(const wchar_t*, IDumpMemoire*, void*&) override { return 0; }
  void vCopie(CCtxInfo*, CXError*, IObjetComposante*) override {}
  void vNotifieErreurInstance(IVM*, CXError*, int) override {}
  void vNotifieInstanceOrpheline() override {}

  static CObjetNatif* s_p(void* p) { return static_cast<CObjetNatif*>(p); }

  int m_nValeur;
  CKLINTArray m_clEntiers;
  int m_nRef = 1;
  IKLObjetComposante* m_piKL = nullptr;
  static inline int ms_nVivants = 0;
};

// A call's native I4 parameter.
inline std::int32_t nParametreNatif(void** pp, int i) { return *static_cast<const std::int32_t*>(pp[i]); }
// The value back into the call's return slot.
inline void RetourNatif(CCtxInfo* pclCtx, const void* p, unsigned int nType) {
  pclCtx->piGetVM()->RetourMethodeComposante(pclCtx, const_cast<void*>(p), nType);
}
// The level a test asked for, once.
inline bool bNiveauNatif(CXError* pclErreur) {
  if (gnReessaieNatif > 0) {
    --gnReessaieNatif;
    pclErreur->SetErrorLevel(static_cast<CXError::eERRORLEVEL>(0x40000001));
    return true;
  }
  if (gnNiveauNatif != 1) {
    pclErreur->SetUserError(&gstMyModuleInfo0, 1150);
    pclErreur->SetErrorLevel(static_cast<CXError::eERRORLEVEL>(gnNiveauNatif));
    gnNiveauNatif = 1;
    return true;
  }
  return false;
}

inline void* ConstructeurNatif0(void**, CCtxInfo* pclCtx, CXError*) {
  NoteNatif("constructeur 0 n=" + std::to_string(pclCtx->m_nNbArgument));
  return static_cast<IObjetComposante*>(new CObjetNatif(0));
}
inline void* ConstructeurNatif1(void** pp, CCtxInfo*, CXError* pclErreur) {
  const int n = nParametreNatif(pp, 0);
  NoteNatif("constructeur 1 " + std::to_string(n));
  if (n == -1) {
    pclErreur->SetUserError(&gstMyModuleInfo0, 1150);
    return nullptr;
  }
  return static_cast<IObjetComposante*>(new CObjetNatif(n));
}
inline int GetValeurNatif(void* p, CCtxInfo* pclCtx, CXError* pclErreur) {
  NoteNatif("get Valeur");
  if (bNiveauNatif(pclErreur)) return 0;
  RetourNatif(pclCtx, &CObjetNatif::s_p(p)->m_nValeur, 8);
  return 0;
}
inline void SetValeurNatif(void* p, void** pp, CCtxInfo*, CXError* pclErreur) {
  NoteNatif("set Valeur " + std::to_string(nParametreNatif(pp, 0)));
  if (bNiveauNatif(pclErreur)) return;
  CObjetNatif::s_p(p)->m_nValeur = nParametreNatif(pp, 0);
}
inline int GetEntiersNatif(void* p, CCtxInfo* pclCtx, CXError*) {
  NoteNatif("get Entiers");
  RetourNatif(pclCtx, &CObjetNatif::s_p(p)->m_clEntiers, 64);
  return 0;
}
inline void SetEntiersNatif(void*, void**, CCtxInfo*, CXError*) { NoteNatif("set Entiers"); }
inline void CopieNatif(void* pCible, void* pSource, CCtxInfo*, CXError*) {
  NoteNatif("copie");
  if (pCible != nullptr) CObjetNatif::s_p(pCible)->m_nValeur = CObjetNatif::s_p(pSource)->m_nValeur;
}
inline void RAZNatifObjet(void* p, CCtxInfo*, CXError*) {
  NoteNatif("raz");
  CObjetNatif::s_p(p)->m_nValeur = 0;
}
inline void* CloneNatif(void* p, CCtxInfo*, CXError*) {
  NoteNatif("clone");
  return static_cast<IObjetComposante*>(new CObjetNatif(CObjetNatif::s_p(p)->m_nValeur));
}
inline void FoncteurNatif(void* p, void** pp, CCtxInfo* pclCtx, CXError* pclErreur) {
  NoteNatif("foncteur " + std::to_string(nParametreNatif(pp, 0)));
  if (bNiveauNatif(pclErreur)) return;
  CObjetNatif::s_p(p)->m_nValeur += nParametreNatif(pp, 0);
  RetourNatif(pclCtx, &CObjetNatif::s_p(p)->m_nValeur, 8);
}
inline void AjouteNatif(void* p, void** pp, CCtxInfo* pclCtx, CXError* pclErreur) {
  NoteNatif("ajoute " + std::to_string(nParametreNatif(pp, 0)));
  if (bNiveauNatif(pclErreur)) return;
  CObjetNatif::s_p(p)->m_nValeur += nParametreNatif(pp, 0);
  RetourNatif(pclCtx, &CObjetNatif::s_p(p)->m_nValeur, 8);
}

// The call-by-name interface of an object (counted; starts at 1, the
// caller's).
class CAppelNatif final : public IObjetAppelProcedure {
 public:
  explicit CAppelNatif(CObjetNatif* pcl) : m_pclObjet(pcl) { m_pclObjet->vAddRef(); }
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override {
    const int n = --m_nRef;
    if (n == 0) delete this;
    return n;
  }
  void vAppelleMethode(const wchar_t* pszNom, IAppelProcedure* piAppel, CCtxInfo*, CXError* pclErreur) override {
    const std::wstring sNom = pszNom;
    NoteNatif("par nom " + std::string(sNom.begin(), sNom.end()) + " n=" +
              std::to_string(piAppel->vnGetNbParametre()));
    if (bNiveauNatif(pclErreur)) return;
    if (sNom == L"Rien") return;
    if (sNom != L"Ajoute") {
      pclErreur->SetUserError(&gstMyModuleInfo0, 1150);
      pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
      return;
    }
    CAny cl;
    if (!piAppel->vbGetValeurParametre_CAny(0, cl, pclErreur)) return;
    m_pclObjet->m_nValeur += Lit<std::int32_t>(cl);
    piAppel->vbSetRetour_CAny(AnyEntier(8, static_cast<std::uint64_t>(m_pclObjet->m_nValeur)), pclErreur);
  }

 private:
  ~CAppelNatif() { m_pclObjet->vRelease(); }
  CObjetNatif* m_pclObjet;
  int m_nRef = 1;
};
inline void* AccesseurAppelNatif(void* p, CCtxInfo*, CXError*) {
  return static_cast<IObjetBase*>(new CAppelNatif(CObjetNatif::s_p(p)));
}
inline const STKLOAccesseur gtabAccesseurNatif[] = {
    {"Appel", 31, 0, "Call", 0, 0, 0, 0, reinterpret_cast<void*>(&AccesseurAppelNatif), 12, 2, 0, {}, nullptr, 0, 0, 0},
};

inline const std::uint32_t gtabSignatureNatifVide[] = {111};
inline const std::uint32_t gtabSignatureNatifEntier[] = {111, 8};
inline const std::uint32_t gtabSignatureNatifMethode[] = {8, 111, 8};
inline const std::uint32_t gtabSignatureNatifFoncteur[] = {8, 8};

inline const STKLSyntaxe gtabConstructeurNatif[] = {
    {reinterpret_cast<void*>(&ConstructeurNatif0), 0, 0, gtabSignatureNatifVide, 0, 0, 0},
    {reinterpret_cast<void*>(&ConstructeurNatif1), 0, 0, gtabSignatureNatifEntier, 1, 0, 0},
};
inline const STKLSyntaxe gtabFoncteurNatif[] = {
    {reinterpret_cast<void*>(&FoncteurNatif), 0, 0, gtabSignatureNatifFoncteur, 1, 0, 0},
};
inline const STKLSyntaxe gtabSyntaxeAjouteNatif[] = {
    {reinterpret_cast<void*>(&AjouteNatif), 0, 0, gtabSignatureNatifMethode, 2, STKLSyntaxe::kFLAG_METHODE, 0},
};
inline const STKLFonction gstMethodeAjoute{0, 1, 14, 1, gtabSyntaxeAjouteNatif};

inline const STKLOPropriete gtabProprieteNatif[] = {
    {"Valeur", 21, 0, "Value", 0, 0, 8, 0, reinterpret_cast<void*>(&GetValeurNatif), nullptr,
     reinterpret_cast<void*>(&SetValeurNatif), nullptr, 2, STKLOPropriete::kDEFAUT, {}},
    {"Entiers", 22, 0, "Integers", 0, 0, 64, 0, reinterpret_cast<void*>(&GetEntiersNatif), nullptr,
     reinterpret_cast<void*>(&SetEntiersNatif), nullptr, 2, 0, {}},
    {"Lecture", 23, 0, "Reading", 0, 0, 8, 0, reinterpret_cast<void*>(&GetValeurNatif), nullptr, nullptr, nullptr, 2, 0,
     {}},
    {"Ecriture", 24, 0, "Writing", 0, 0, 8, 0, nullptr, nullptr, reinterpret_cast<void*>(&SetValeurNatif), nullptr, 2,
     0, {}},
};
inline const STKLOPropriete gtabProprieteSimple[] = {
    {"Valeur", 21, 0, "Value", 0, 0, 8, 0, reinterpret_cast<void*>(&GetValeurNatif), nullptr,
     reinterpret_cast<void*>(&SetValeurNatif), nullptr, 2, 0, {}},
};

inline STKLOClasse ClasseNatif(const char* pszNom, const char* pszTypeID) {
  STKLOClasse st{};
  st.pszNom[0] = pszNom;
  st.pszNom[1] = pszNom;
  st.pszTypeID = pszTypeID;
  st.ptabConstructeur = gtabConstructeurNatif;
  st.pfnCopie = reinterpret_cast<void*>(&CopieNatif);
  return st;
}
inline STKLOClasse ClasseCompteur() {
  STKLOClasse st = ClasseNatif("Compteur", "+:014:0:NAT:Compteur");
  st.nNbConstructeur = 2;
  st.nNbPropriete = 4;
  st.ptabPropriete = gtabProprieteNatif;
  st.pfnRAZ = reinterpret_cast<void*>(&RAZNatifObjet);
  st.pfnClone = reinterpret_cast<void*>(&CloneNatif);
  st.stFoncteur.ptabSyntaxe = gtabFoncteurNatif;
  st.stFoncteur.nNbSyntaxe = 1;
  st.nNbAccesseur = 1;
  st.ptabAccesseur = gtabAccesseurNatif;
  return st;
}
inline STKLOClasse ClasseSimple() {
  STKLOClasse st = ClasseNatif("Simple", "+:014:1:NAT:Simple");
  st.nNbConstructeur = 1;
  st.nNbPropriete = 1;
  st.ptabPropriete = gtabProprieteSimple;
  return st;
}
inline STKLOClasse ClasseAbstrait() {
  STKLOClasse st = ClasseNatif("Abstrait", "+:014:2:NAT:Abstrait");
  st.nNbConstructeur = 1;
  st.nFlags2 = STKLOClasse::kFLAG2_SANS_INSTANCE;
  return st;
}
inline const STKLOClasse gstCompteur = ClasseCompteur();
inline const STKLOClasse gstSimple = ClasseSimple();
inline const STKLOClasse gstAbstrait = ClasseAbstrait();
inline const STKLOClasse* const gtabClasseNAT[] = {&gstCompteur, &gstSimple, &gstAbstrait};

inline void* InfoComposanteNAT(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{13});
    case 29: return const_cast<const STKLOClasse**>(gtabClasseNAT);
    case 30: return reinterpret_cast<void*>(std::intptr_t{3});
    default: return nullptr;
  }
}

inline void RAZNatif() {
  gtabJournalNatif.clear();
  gnReessaieNatif = 0;
  gnNiveauNatif = 1;
}

}  // namespace vj::test

// CGestComposante: the registry of the properties that components declare,
// by property family. A component's properties go to the family of its
// number:
//   component   0 (the machine)            family 2
//               7 (the database engine)    family 1
//               1 (the user interface)     family 3
//              21                          family 4
//              31                          family 5
//              36                          family 6
//              43                          family 7
//               6                          family 8
// Each family files its properties by number (CCommonProperty); the
// properties of every family that share a name are grouped under one
// generic property (CGenericProperty), found by the name's standard form.
//
// The machine's own properties (CComposanteVM's table) are family 2 from
// the start; their names are loaded from the machine's messages (1042 + n)
// the first time a name of that family is looked up.
//
// It is also the type manager of the library shop: each language component
// the shop loads gets a reader of its declarations (CInfoComposante), one
// per component number below 256, made once and kept until the end.
//
// For the dynamic compiler it also keeps sorted tables of every function,
// constant and variable that the components declare, one per language
// (French, English, Chinese), their groups (the text before a name's last
// "."), and the language elements (one per mapped name: upper case without
// accents) with the first description of each kind registered under it.
// A description holds one entry per target (0 the main one); its flags are
// the entry's, ORed with the target's default row (kTAB_VALIDITE_DEFAUT)
// when new, ANDed with the target's validity row (kTAB_VALIDITE) when a
// second component declares the same name, and adjusted by the component
// rules of the declaring component.
//
// Faces: IKLComposante (the dynamic compiler's lookups), ILangageCommun
// (generic properties and property names), ITypeManager (the library shop,
// readers and native classes) and IInformationComposante (names of entries
// for the other libraries). Each slot is the one home of its operation or
// forwards to the operation by kind (pstCherche, bFourchette...).
//
// Threads: registration and lookups are serialised by the registry's mutex;
// the property objects it hands out live as long as the registry and are
// read without a lock. The library shop registers and detaches its
// components under its own lock: the registry never asks the shop while it
// holds its mutex, so that the shop's lock always comes first.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vm/components/CClasseDINO.h"
#include "vm/components/CCommonProperty.h"
#include "vm/components/CInfoComposante.h"
#include "vm/components/ITypeManager.h"
#include "include/IInformationComposante.h"
#include "include/ITypeDescription.h"
#include "include/IKLComposante.h"
#include "include/ILangageCommun.h"
#include "include/STKLFonction.h"

namespace vj {

class CNomStandard;
class CLibShop;

// The kinds of declared elements.
enum eGenreDeclaration : int { DECL_FONCTION = 0, DECL_CONSTANTE = 1, DECL_VARIABLE = 2, kNB_GENRES_DECL = 3 };

// A language element: the first description of each kind registered under
// one mapped name, and the kinds of which the name is a group prefix.
struct STElementKL {
  static constexpr unsigned int kGROUPE_FONCTION = 1;
  static constexpr unsigned int kGROUPE_CONSTANTE = 2;
  static constexpr unsigned int kGROUPE_VARIABLE = 4;

  const STDescElement* tabPremier[kNB_GENRES_DECL] = {};
  unsigned int nGroupe = 0;
};

class CGestComposante : public IKLComposante,
                        public ILangageCommun,
                        public ITypeManager,
                        public IInformationComposante,
                        public CClasseDINOExec::IRegistre {
 public:
  static constexpr int kNB_LECTEURS = 256;
  static constexpr int kVERSION = 12;
  static constexpr int kCOMPAT_DEPUIS = 9;
  static constexpr int kPRODUIT_VERSION_SPECIALE = 15;

  static constexpr int kNB_CIBLES = 8;
  // Per target: the AND mask of a merge and the OR mask of a new description.
  static constexpr u64 kTAB_VALIDITE[kNB_CIBLES] = {
      0x00000000FFFFFFFFull, 0xFFFFFFFFFFFFFFFBull, 0xFFFFFFFE3FFFFFFFull, 0xFFFFFFFFFFFFFDFFull,
      0xFFFFFFFFFFFFFFF7ull, 0xFFFFFFFFDFFFFFFFull, 0xFFFFFFFFEFFFFFEFull, 0xFFFFFFFFF3FFFFFFull};
  static constexpr u64 kTAB_VALIDITE_DEFAUT[kNB_CIBLES] = {
      0x00000001FC000000ull, 0x00000001FC000200ull, 0x000000003C00021Cull, 0x00000001FC00001Cull,
      0x00000001FC000214ull, 0x00000001DC000214ull, 0x00000001EC00020Cull, 0x00000001F000021Cull};

  // nMasquePlateforme: entries whose low flag word shares a bit with it are
  // left out; bChargeTout: every entry is registered and flags are taken as
  // they stand.
  explicit CGestComposante(u32 nMasquePlateforme = 0, bool bChargeTout = false);
  CGestComposante(const CGestComposante&) = delete;
  CGestComposante& operator=(const CGestComposante&) = delete;
  ~CGestComposante();

  // The process's registry: the one installed (the registry the component
  // shop feeds, from the machine's start), else one made on first use.
  static CGestComposante& s_clGet();
  // Makes a registry the process's (null: back to the one made on first
  // use); the one installed before, null for that one. The registry must
  // outlive its installation.
  static CGestComposante* s_pclInstalle(CGestComposante* pclRegistre) noexcept;
  // The property family of a component; -1 for a component without one.
  static int s_nFamilleComposante(int nComposante) noexcept;

  // Files a property declared by a component, with its names by language
  // (null entries: empty; a property without any name is found by number
  // only). A number already filed in the family is replaced only in the
  // table by number; the property keeps its place under its name. Null for
  // a component without a family.
  CCommonProperty* pclAjoutePropriete(int nComposante, u64 nOptions, u16 nPropriete, const CTypeCommun& clType,
                                      const u8* pbyElements, int nElements, const wchar_t* const* ppszNoms,
                                      int nAssistance = 0);

  // ---- the version queries, Release and the product version of the face
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return kCOMPAT_DEPUIS; }
  int nGetDllNum() override { return 0; }
  void Release() override {}
  int veGetProduitVersionSpeciale() override { return kPRODUIT_VERSION_SPECIALE; }

  // The property of that name in the family (standard forms compared);
  // null when none, or for an empty name.
  CCommonProperty* pclGetCommonPropertyFamille(eFAMILLEPROP eFamille, const CNomStandard& clNom);
  // The property of that number in the family; null for a negative or too
  // large number, or an absent one.
  CCommonProperty* pclGetPropriete(eFAMILLEPROP eFamille, int nPropriete);
  // The generic property of that name; null when none.
  CGenericProperty* pclGetGenericProperty(const CNomStandard& clNom);
  // Visits the family's properties by number from 0 up, skipping absent
  // numbers; a visitor's answer of 1 stops the walk and is the answer;
  // otherwise 0.
  int veVisiteProprieteFamille(eFAMILLEPROP eFamille, CVisiteurProprieteKL* pclVisiteur) override;

  // ---- readers of the components' declarations
  // Registers what the component of the description declares, once: its
  // reader is made and its functions, constants and variables read. False
  // for a number above 255 or a library without InfoComposante.
  bool vbChargeComposante(CDllDesc* pclDesc, bool bNomsMaintenant, CXError* pclErreur) override;
  // The same for a component number and its InfoComposante: the reader is
  // made (false for a number above 255 or no entry); once per reader, the
  // family slot, the type references and native classes (format 3 on), and
  // the common properties of the components that declare some.
  bool bChargeComposante(int nComposante, PFN_InfoComposante pfnInfo, bool bNomsMaintenant);
  // The reader of a component number; null when none was made.
  CInfoComposante* pclGetInfoComposante(int nComposante);
  CInfoComposante* vpiGetInfoComposante(int nComposante) override { return pclGetInfoComposante(nComposante); }
  // Deletes every reader, ends every native class type and forgets the
  // types.
  void SupprimeTout();
  bool bChargeTout() const { return m_bChargeTout; }
  // The reader of the component of a family (0 none).
  CInfoComposante* pclGetLecteurFamille(int eFamille);

  // Files the names of a name record for a common property: each entry
  // whose language is its own first one (word 2) adds the property to the
  // generic property of that name.
  void NommePropriete(CCommonProperty* pclPropriete, const CNomElementComposante& tabNom);

  // The type word (without bit 8) of the family's property of a number; 0
  // when there is none.
  u16 wGetTypePropriete(eFAMILLEPROP eFamille, int nPropriete);
  // The walk over the generic properties that have a property of the family
  // (family 0: every one): the first restarts it; null at the end.
  CGenericProperty* pclGetFirstPropertyFamille(eFAMILLEPROP eFamille);
  CGenericProperty* pclGetNextPropertyFamille(eFAMILLEPROP eFamille);

  // ---- ILangageCommun
  ILangageProprieteGenerique* piGetGenericProperty(const wchar_t* pszNom) override;
  ILangageProprieteGenerique* piGetFirstPropertyFamille(eFAMILLEPROP eFamille) override;
  ILangageProprieteGenerique* piGetNextPropertyFamille(eFAMILLEPROP eFamille) override;

  // ---- names of common properties
  // A common property's name in a language (see s_nLangue) by family or by
  // component and number (ILangageCommun). The names of a component named
  // on demand (0, 1, 6, 7, 21, and 31 unless the real product code is 20)
  // are loaded first. Null without reader (or for a bad language); empty
  // when the property is missing, or for another component whose names
  // were not loaded with its properties.
  const wchar_t* pszGetNomProprieteFamille(eFAMILLEPROP eFamille, int nPropriete, int nLangue) override;
  const wchar_t* pszGetNomProprieteDLL(int nComposante, int nPropriete, int nLangue) override;
  ILangageProprieteGenerique* piGetFirstPropertyDLL_OBSOLETE() override { return nullptr; }
  ILangageProprieteGenerique* piGetNextPropertyDLL_OBSOLETE() override { return nullptr; }
  // Once: the property names of every component named on demand.
  void ChargeNomPropriete();
  static bool s_bNommeALaDemande(int nComposante);

  // ---- declarations for the dynamic compiler
  // Reserves the tables and takes the shop's number of component numbers.
  void InitTableauComposante(CLibShop& clShop);
  // Registers every component the shop can load quietly (fictive ones,
  // component 1 when the product code is 30 and 31 when it is not, left
  // out), with their names, then builds the native classes' descriptions.
  // The shop is asked for every component first, and the classes are built
  // last, both without the registry's mutex; a component whose library is
  // unloaded before its declarations are read is left out.
  bool bChargeInformationCompilation(CLibShop& clShop);
  // Sorts the nine tables by their language's names (case and accents
  // ignored).
  void Tri();
  // Registers one component's functions, constants and variables for a
  // target; bSansNom: merged by name with what other components declared.
  void _AjouteComposante(int nComposante, int nCible, bool bSansNom, u32 nFlagsBas, u32 nFlagsHaut);

  // A language: 0 French, 1 English, 2 Chinese; -1 the machine's internal
  // language (12 French, 4 Chinese, any other English). Other values: -1.
  static int s_nLangue(int nLangue) noexcept;
  int nGetNb(eGenreDeclaration eGenre, int nLangue) const;
  const STDescElement* pstGetDesc(eGenreDeclaration eGenre, int nIndice, int nLangue) const;
  // Binary search of the sorted table of the language; null when none.
  const STDescElement* pstCherche(eGenreDeclaration eGenre, const wchar_t* pszNom, int nLangue) const;
  // French, then English, then Chinese.
  const STDescElement* pstChercheDesc(eGenreDeclaration eGenre, const wchar_t* pszNom) const;
  // The entry of a target of the first description found (target 0 when
  // that slot is empty).
  const void* pChercheDescCible(eGenreDeclaration eGenre, const wchar_t* pszNom, int nCible) const;
  // The same for the description at an index of the language's table.
  const void* pGetDescCible(eGenreDeclaration eGenre, int nIndice, int nLangue, int nCible) const;
  // The first description whose target-0 entry exists: the entry and the
  // function's identifier. False when none.
  bool bChercheFonction(const wchar_t* pszNom, const STKLFonction*& pstEntree, int& nIdentifiant) override;
  bool bChercheConstante(const wchar_t* pszNom, const STKLConstante*& pstEntree) override;
  // A variable that is not available (state 255) is found but given null.
  bool bChercheVariable(const wchar_t* pszNom, const STKLVariable*& pstEntree) override;
  // The constant of an identifier (French table); null when none.
  const STDescElement* vpstGetConstante(std::uintptr_t nIdentifiant) override;
  // The range of the names of the language that begin with the prefix
  // (case and accents ignored); false when none.
  bool bFourchette(eGenreDeclaration eGenre, const wchar_t* pszPrefixe, int& nPremier, int& nDernier,
                   int nLangue) const;
  // The element of a name (mapped), never made here; null when none.
  const STElementKL* pclGetElementKL(const wchar_t* pszNom) override;
  const STElementKL* vpclGetElementKL(const CNomStandard& clNom) override;
  bool bGroupeExiste(eGenreDeclaration eGenre, const wchar_t* pszNom);
  const std::vector<std::wstring>& tabGroupe(eGenreDeclaration eGenre) const { return m_tabGroupe[eGenre]; }

  // ---- types of native classes
  bool vbRemplitTypeComposanteRef(CTypeCommun& clType, int nComposante, std::uint32_t nType) override;
  const CTypeCommun* vpclGetTypeParNom(const wchar_t* pszNom) override;
  const CTypeCommun* vpclGetTypeParIDComplet(const wchar_t* pszTypeID) override;
  void vDeclareProprieteComposante(const wchar_t* const* ppszNoms, int nLangue, int nComposante,
                                   std::uint64_t nFlags) override;
  bool vbRemplitTypeComposanteNum(CTypeCommun& clType, int nComposante, int nClasse) override;
  void vDetacheComposante(int nComposante, PFN_InfoComposante pfnInfo) override;
  // The type description of a native class: the type 111 of its class
  // object, the face its class keeps (ITypeDescription).
  struct STTypeDescription final : ITypeDescription {
    CTypeCommun clType;  // 111 and its class
  };
  // Registers a class record of a component (its names now or later): the
  // type description; null for a record naming another name of an existing
  // class (">"), or without names when they were asked.
  virtual STTypeDescription* vpclAjouteClasseComposante(const STKLOClasse* pst, CInfoComposante& clLecteur,
                                                        bool bNomsMaintenant);
  // A class's names, given to the class and filed by name.
  void ChargeNomClasse(CClasseDINOExec& cl) override;
  ITypeManager* piTypeManager() override { return this; }
  bool bChargeToutRegistre() override { return m_bChargeTout; }
  CInfoComposante* pclInfoComposante(int nComposante) override;
  int nGetNbType() const { return static_cast<int>(m_tabType.size()); }
  // "Description de Nom", "Nom Description"... (form 0, 1 or 2) in a
  // language (0 French, 1 English, 2 Chinese; any other: the name).
  static std::wstring s_ConstruitNomDescription(int nLangue, const std::wstring& sNom, int nForme);

  // Visits, in a language (0 to 2; -1 the internal one), with filter bit 0
  // the functions, 1 the constants, 2 the variables, 3 the generic
  // properties and 0x100 the native classes (their visit with the filter as
  // options); 2 when a visit stops or for another language, else 0.
  int veVisiteElementFiltre(IVisiteurElementKL& clVisiteur, int nLangue, unsigned int nFiltre) override;
  int veVisiteElementKL(IVisiteurElementKL& clVisiteur, int nLangue) override {
    return veVisiteElementFiltre(clVisiteur, nLangue, ~0u);
  }

  // A native class's name, and the name of its property by index, in a
  // language; empty when anything is missing.
  const wchar_t* vpszGetNomDINO(int nComposante, int nClasse, int nLangue) override;
  const wchar_t* vpszGetNomProprieteDINO(int nComposante, int nClasse, int nPropriete, int nLangue) override;

  // The help text of the component that declares the function of that name
  // (its InfoComposante 4), or an empty text; the set does not change it.
  const wchar_t* pszGetFichierAideEx(const wchar_t* pszNom, const wchar_t* pszEnsemble) override;
  const wchar_t* pszGetFichierAide(const wchar_t* pszNom) override { return pszGetFichierAideEx(pszNom, nullptr); }

  // Readers' descriptions by position, imported with names; null outside.
  const STDescElement* pstGetFonction(int nComposante, int nPosition);
  const STDescElement* vpstGetFonction(int nComposante, int nPosition) override {
    return pstGetFonction(nComposante, nPosition);
  }
  int vnGetNbComposante() override { return m_nNbComposante; }
  int nGetNbFonctionComposante(int nComposante);
  // A component's function name by position in a language (empty when
  // anything is missing).
  const wchar_t* vpszGetNomFonction(int nComposante, int nPosition, int nLangue) override;

  // ---- IInformationComposante: names of entries for the other libraries,
  // as texts that live as long as the registry; an empty text when anything
  // is missing.
  const wchar_t* vpszGetNomFonction(const STKLFonction* pstFonction, ELangueKL eLangue) override;
  const wchar_t* vpszGetNomFonctionNumero(int nComposante, int nPosition, ELangueKL eLangue) override {
    return vpszGetNomFonction(nComposante, nPosition, static_cast<int>(eLangue));
  }
  const wchar_t* vpszGetNomConstante(const STKLConstante* pstConstante, ELangueKL eLangue) override;
  const wchar_t* vpszGetNomVariable(const STKLVariable* pstVariable, ELangueKL eLangue) override;
  const wchar_t* vpszGetNomPropriete(const STKLPropriete* pstPropriete, ELangueKL eLangue) override;
  const wchar_t* vpszGetNomProprieteObjet(int, int, int, ELangueKL) override { return L""; }
  const wchar_t* vpszGetNomAccesseurObjet(int, int, int, ELangueKL) override { return L""; }

  // ---- IKLComposante: the lookups by kind under the compiler's names
  bool bFourchetteFoncEx(const wchar_t* pszPrefixe, int& nPremier, int& nDernier, int nLangue) override {
    return bFourchette(DECL_FONCTION, pszPrefixe, nPremier, nDernier, nLangue);
  }
  bool bFourchetteConstEx(const wchar_t* pszPrefixe, int& nPremier, int& nDernier, int nLangue) override {
    return bFourchette(DECL_CONSTANTE, pszPrefixe, nPremier, nDernier, nLangue);
  }
  bool bFourchetteVarEx(const wchar_t* pszPrefixe, int& nPremier, int& nDernier, int nLangue) override {
    return bFourchette(DECL_VARIABLE, pszPrefixe, nPremier, nDernier, nLangue);
  }
  const STKLFonction* pstGetFonctionEx(int nIndice, int nLangue) override;
  const STKLConstante* pstGetConstanteEx(int nIndice, int nLangue) override;
  const STKLVariable* pstGetVariableEx(int nIndice, int nLangue) override;
  int nGetNbFonction(int nLangue) override { return nGetNb(DECL_FONCTION, nLangue); }
  int nGetNbConstante(int nLangue) override { return nGetNb(DECL_CONSTANTE, nLangue); }
  int nGetNbVariable(int nLangue) override { return nGetNb(DECL_VARIABLE, nLangue); }
  const STDescElement* pstChercheDescFonction(const wchar_t* pszNom) override {
    return pstChercheDesc(DECL_FONCTION, pszNom);
  }
  const STDescElement* pstGetDescFonction(int nIndice, int nLangue) override {
    return pstGetDesc(DECL_FONCTION, nIndice, nLangue);
  }
  const STKLFonction* pstChercheDescFonctionCible(const wchar_t* pszNom, int nCible) override {
    return static_cast<const STKLFonction*>(pChercheDescCible(DECL_FONCTION, pszNom, nCible));
  }
  const STKLFonction* pstGetDescFonctionCible(int nIndice, int nLangue, int nCible) override {
    return static_cast<const STKLFonction*>(pGetDescCible(DECL_FONCTION, nIndice, nLangue, nCible));
  }
  const STDescElement* pstChercheDescConstante(const wchar_t* pszNom) override {
    return pstChercheDesc(DECL_CONSTANTE, pszNom);
  }
  const STDescElement* pstGetDescConstante(int nIndice, int nLangue) override {
    return pstGetDesc(DECL_CONSTANTE, nIndice, nLangue);
  }
  const STKLConstante* pstChercheDescConstanteCible(const wchar_t* pszNom, int nCible) override {
    return static_cast<const STKLConstante*>(pChercheDescCible(DECL_CONSTANTE, pszNom, nCible));
  }
  const STKLConstante* pstGetDescConstanteCible(int nIndice, int nLangue, int nCible) override {
    return static_cast<const STKLConstante*>(pGetDescCible(DECL_CONSTANTE, nIndice, nLangue, nCible));
  }
  const STDescElement* pstChercheDescVariable(const wchar_t* pszNom) override {
    return pstChercheDesc(DECL_VARIABLE, pszNom);
  }
  const STDescElement* pstGetDescVariable(int nIndice, int nLangue) override {
    return pstGetDesc(DECL_VARIABLE, nIndice, nLangue);
  }
  const STKLVariable* pstChercheDescVariableCible(const wchar_t* pszNom, int nCible) override {
    return static_cast<const STKLVariable*>(pChercheDescCible(DECL_VARIABLE, pszNom, nCible));
  }
  const STKLVariable* pstGetDescVariableCible(int nIndice, int nLangue, int nCible) override {
    return static_cast<const STKLVariable*>(pGetDescCible(DECL_VARIABLE, nIndice, nLangue, nCible));
  }
  bool bGroupeFonctionExiste(const wchar_t* pszNom) override { return bGroupeExiste(DECL_FONCTION, pszNom); }
  bool bGroupeConstanteExiste(const wchar_t* pszNom) override { return bGroupeExiste(DECL_CONSTANTE, pszNom); }
  bool bGroupeVariableExiste(const wchar_t* pszNom) override { return bGroupeExiste(DECL_VARIABLE, pszNom); }
  ILangageCommun* piGetLangageCommun() override { return this; }
  IInformationComposante* vpiGetIInformationComposante() override { return this; }

 protected:
  // The last step of a component's load, once its common properties are
  // read: its answer is the load's. Nothing more is read from a component
  // here: true.
  virtual bool __vbChargeChampComposante(int nComposante, int nFamille, PFN_InfoComposante pfnInfo);

 private:
  struct STFamille {
    std::vector<CCommonProperty*> tabParNumero;
    bool bNomsACharger = false;  // the machine's family, names from its messages
  };

  static bool __s_bFamilleValide(eFAMILLEPROP e) noexcept { return e >= 0 && e < kNB_FAMILLEPROP; }
  CCommonProperty* __pclAjoute(int nComposante, eFAMILLEPROP eFamille, u64 nOptions, u16 nPropriete,
                               const CTypeCommun& clType, const u8* pbyElements, int nElements,
                               const wchar_t* const* ppszNoms, int nAssistance);
  void __FileNom(CCommonProperty* pclPropriete, const wchar_t* const* ppszNoms);
  void __ChargeNoms(eFAMILLEPROP eFamille);
  CGenericProperty* __pclGetGenerique(const CNomStandard& clNom);

  CInfoComposante* __pclImporteComposante(int nComposante, PFN_InfoComposante pfnInfo);
  CInfoComposante* __pclLecteur(int nComposante);
  template <typename TEntree>
  void __Ajoute(eGenreDeclaration eGenre, CInfoComposante& clLecteur, int nCible, bool bSansNom, u32 nFlagsBas,
                u32 nFlagsHaut);
  STElementKL* __pclGetElementKL(const wchar_t* pszNom, bool bCree);
  void __AjouteUnGroupe(const std::wstring& sNom, eGenreDeclaration eGenre);
  static std::wstring s_sMappe(const wchar_t* psz);

  // bChargeComposante's work under the registry's mutex.
  bool __bChargeComposante(int nComposante, PFN_InfoComposante pfnInfo, bool bNomsMaintenant);
  void __ChargeClasses(CInfoComposante& clLecteur, bool bNomsMaintenant);
  // Builds every native class's description; the registry's mutex is taken
  // only to list them (called without it).
  void __ChargeDescriptionType();
  // Visits the declared native classes and their elements (filter 0x100 of
  // veVisiteElementFiltre); the registry's mutex is taken only to list them.
  int __eVisiteClasses(IVisiteurElementKL& clVisiteur, int nLangue, unsigned int nFiltre);
  STTypeDescription* __pclCreeType(const wchar_t* pszTypeID);
  STTypeDescription* __pclGetType(const wchar_t* pszTypeID, bool bCree);
  void __ChargeNomType(STTypeDescription& st);
  void __EnregistreNomClasseDINO(const CNomElementComposante& tabNom, int nComposante, int nClasse,
                                 CClasseDINOExec* pclClasse, STTypeDescription* pstType);
  static CClasseDINOExec* __s_pclClasse(const STTypeDescription& st);

  // The images of the libraries whose declarations the readers read, each
  // held open (one more reference than the loader's) while the registry
  // lives: the readers' tables, the descriptions' entries, the type
  // references and the class descriptors point into them, whatever a shop
  // unloads, and a shop that loads one again finds the same image. Given
  // back last (the first member), when nothing of the registry reads them.
  class CImagesTenues {
   public:
    CImagesTenues() = default;
    ~CImagesTenues();
    CImagesTenues(const CImagesTenues&) = delete;
    CImagesTenues& operator=(const CImagesTenues&) = delete;
    // Holds the loaded library that holds pv, once; nothing for the
    // registry's own image, nor for an address of no library.
    void Tiens(const void* pv);

   private:
    std::vector<std::pair<const void*, void*>> m_tab;  // {image base, handle}
  };
  CImagesTenues m_clImages;

  u32 m_nMasquePlateforme;
  bool m_bNomsCharges = false;  // every component's property names are loaded
  std::vector<std::unique_ptr<STTypeDescription>> m_tabType;
  std::unordered_map<std::wstring, STTypeDescription*> m_tabTypeParID;   // by short identifier
  std::unordered_map<std::wstring, STTypeDescription*> m_tabTypeParNom;  // by mapped name
  bool m_bChargeTout;
  mutable std::recursive_mutex m_clMutexLecteurs;  // the registry's mutex
  std::unique_ptr<CInfoComposante> m_tabLecteur[kNB_LECTEURS];
  CInfoComposante* m_tabLecteurFamille[kNB_FAMILLEPROP] = {};
  int m_nNbComposante = 0;
  std::vector<STDescElement*> m_tabDesc[kNB_GENRES_DECL][3];  // by kind and language
  std::vector<std::wstring> m_tabGroupe[kNB_GENRES_DECL];
  std::unordered_map<std::wstring, STElementKL> m_tabElementKL;  // by mapped name
  std::mutex m_clMutex;
  STFamille m_tabFamille[kNB_FAMILLEPROP];
  std::vector<std::unique_ptr<CCommonProperty>> m_tabProprietes;
  std::map<std::wstring, std::unique_ptr<CGenericProperty>> m_tabGenerique;  // by standard name
  std::wstring m_sCurseurFamille;  // the walk's last standard name
  bool m_bCurseurFamille = false;
  // The classes of a component being loaded whose elements are built at
  // once: built when the load gives the registry's mutex back (a class
  // builds under its own lock and asks the registry for its names).
  struct STConstructionDifferee {
    CClasseDINOExec* pclClasse;
    const STKLOClasse* pstClasse;
    CInfoComposante* pclLecteur;
  };
  bool m_bDiffereConstruction = false;
  std::vector<STConstructionDifferee> m_tabConstructionDifferee;
};

}  // namespace vj

// IQBContextExtended: the extension of the engine context interface that the
// machine, the SQL library and the Java bridge call, one operation per
// database function of the language, bound by position. The machine reaches
// it only through its database context (vm/context/CContexteQB.h).
//
// Answers: b operations are false on failure with the engine context's
// current error (pclGetError) filled; its level tells warnings and "nothing
// found" (below 3) from errors. Strings the engine allocates are freed with
// FreeMemory; browse states with KL_FreeParseCtx.
#pragma once

#include "include/IQBContext.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CXError;
class IContexteAssocieVM;
class IInfoProjet;
class INAConnectionDescription;
class IObjetBase;
class IKLLibrary;
class IQBItemData;
class IVM;
struct STManipAUB;

class IQBContextExtended : public IQBContext {
 public:
  // Read options the machine passes.
  static constexpr int kLECTURE_DEFAUT = 128;
  static constexpr int kLECTURE_RECHERCHE_OPTION = 4096;
  // Modes and lock method of bHMode.
  static constexpr int kMODE_MONO = 1030;
  static constexpr int kMODE_MULTI = 1031;
  static constexpr int kMETHODE_BLOCAGE = 1020;
  // Option of bHRetourPosition.
  static constexpr int kRETOUR_POSITION = 8;
  // Buffer size of bHErreur, and the information asked of bHErreurInfo.
  static constexpr int kTAILLE_ERREUR = 2000;
  static constexpr int kINFO_ERREUR = 1081;
  // bSpecial: the kind that enters (1) or leaves (0) the debugger state.
  static constexpr int kSPECIAL_DEBOGUEUR = 2;
  // The item list of object mapping (bHListeRubrique), the options of a
  // record copy (bHCopieEnreg).
  static constexpr int kLISTE_RUBRIQUE_MAPPING = 32;
  static constexpr int kCOPIE_ENREG = 4096;

  // The engine context's current error object (owned by the context).
  virtual CXError* pclGetError() = 0;

  // ---- The machine-side object, counting, set-up.
  virtual void SetContexteAssocieVM(IContexteAssocieVM* pi) = 0;
  virtual IContexteAssocieVM* piGetContexteAssocieVM() = 0;
  virtual void ExternalAddRef() = 0;
  virtual int nExternalRelease() = 0;
  virtual int nExternalReleaseIVM(IVM* piVM) = 0;
  virtual void ComposanteInit(IKLLibrary* piLibrairie) = 0;
  virtual void FixeInfo(IInfoProjet* piInfo) = 0;
  // Error assistance for calls made on behalf of a machine, over a window.
  virtual void AssistanceInit(IVM* piVM, void* pFenetre) = 0;
  virtual void AssistanceTerm() = 0;

  // ---- Objects by name.
  // -1 unknown, 1 "file.item", 2 link, 7 connection, else the table's type.
  virtual int eGetObjectType(const wchar_t* pszNom) = 0;
  // The file of the trigger being run, or null.
  virtual const wchar_t* pszGetTriggerFileName() = 0;
  virtual bool bCloseDataSource(const wchar_t* pszNom) = 0;
  virtual bool bItemDataExist(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;
  // 0 found (one external reference for the caller), 1 not found, 2 error.
  virtual int eExternalGetItemData(const wchar_t* pszFichier, const wchar_t* pszRubrique, IQBItemData** ppi) = 0;
  virtual bool bIsQueryParameter(const wchar_t* pszRequete, const wchar_t* pszParametre) = 0;
  virtual bool bSetQueryParameterValue(const wchar_t* pszRequete, const wchar_t* pszParametre, const CAny* pclValeur) = 0;
  virtual bool bGetQueryParameterValue(const wchar_t* pszRequete, const wchar_t* pszParametre, CAny* pclValeur) = 0;
  // The item interface with a reference for the caller, or null.
  virtual IQBItemData* piExternalGetItemData(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;
  // A new connection description of that name (one reference for the
  // caller), or null.
  virtual INAConnectionDescription* piGetNewConnectionDesc(const wchar_t* pszNom) = 0;
  virtual bool bSetConnectionProperty(INAConnectionDescription* piDescription, int nPropriete, const CAny* pclValeur,
                                      CXError* pclErreur) = 0;
  virtual bool bGetConnectionProperty(INAConnectionDescription* piDescription, int nPropriete, CAny* pclValeur,
                                      CXError* pclErreur) = 0;
  // The current record of a file copied into an object, and back.
  virtual bool bFichierVersObjet(const wchar_t* pszFichier, IObjetBase* piObjet, CXError* pclErreur) = 0;
  virtual bool bObjetVersFichier(const wchar_t* pszFichier, IObjetBase* piObjet, CXError* pclErreur) = 0;
  // Records copied between files: the current record of b into a, and the
  // content of a into the file b.
  virtual bool bHCopieEnreg(const wchar_t* pszA, const wchar_t* pszB, void* pReserve1, void* pReserve2,
                            int nOptions) = 0;
  virtual bool bHVersFichier(const wchar_t* pszA, const wchar_t* pszB) = 0;
  // The end of the machine's use of the context (its analysis closed).
  virtual bool bHTermineContexteVM() = 0;

  // A property of a data source (element -1: the source as a whole).
  virtual bool bSetProperty(const wchar_t* pszNom, int nIndice, int nPropriete, const CAny* pclValeur,
                            CXError* pclErreur) = 0;
  virtual bool bGetProperty(const wchar_t* pszNom, int nIndice, int nPropriete, CAny* pclValeur,
                            CXError* pclErreur) = 0;

  // ---- Modes, directories, errors.
  virtual bool bHMode(int* pnPrecedent, const wchar_t* pszFichier, int nMode, int nMethode) = 0;
  virtual bool bHGereREP(bool* pbResultat, bool bActive, const wchar_t* pszTexte, void* pReserve) = 0;
  virtual bool bHSubstRep(const wchar_t* pszRepertoire, const wchar_t* pszSubstitut) = 0;
  virtual bool bHErreur(int* pnErreur, int nTaille) = 0;

  // ---- Positions, filters, reads of a FOR EACH over a data file. The
  // browse state (*ppParcours) is made by the first read.
  virtual bool bHSauvePosition(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;
  virtual bool bHRetourPosition(int nPosition, int nOptions) = 0;
  virtual bool bHLiberePosition(int nPosition) = 0;
  // A filter on a key item between two bounds (both given) and a condition;
  // *ppszFiltre receives the key item the filter uses (FreeMemory).
  virtual bool bHFiltreAU(wchar_t** ppszFiltre, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                          const CAny* pclMin, const CAny* pclMax, const STManipAUB& stCondition) = 0;
  virtual bool bHFiltreConditionAU(wchar_t** ppszFiltre, const wchar_t* pszFichier,
                                   const STManipAUB& stCondition) = 0;
  virtual bool bHDesactiveFiltre(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;
  // The value of a composed key from its components.
  virtual bool bHConstruitValCleEx(CAny* pclCle, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nNb,
                                   const CAny* pclValeurs, int nOptions) = 0;
  virtual bool bKL_HLitPremier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                               int nOptions) = 0;
  virtual bool bKL_HLitDernier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                               int nOptions) = 0;
  virtual bool bKL_bHLitRecherchePremier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                         const CAny* pclValeur, int nOptions) = 0;
  virtual bool bKL_bHLitRechercheDernier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                         const CAny* pclValeur, int nOptions) = 0;
  virtual bool bKL_HLitSuivant(void** ppParcours, int nOptions) = 0;
  virtual bool bKL_HLitPrecedent(void** ppParcours, int nOptions) = 0;
  virtual void KL_FreeParseCtx(void** ppParcours) = 0;
  virtual void FreeMemory(void* p) = 0;

  // ---- The debugger's view of the context. Lists are lines separated by
  // "\r\n", fields by "\t" (an item's line: name, three fields, its
  // dimension as a decimal number); the engine allocates them (FreeMemory).
  // The debugger state brackets the reads of the engine's state, so that
  // they leave the context as the application left it.
  static constexpr int kLISTE_FICHIER_DEBOGUEUR = 0x40020;
  static constexpr int kLISTE_RUBRIQUE_DEBOGUEUR = 160;
  static constexpr int kACCES_DEBOGUEUR = 2;
  static constexpr int kPROPRIETE_RUBRIQUE_DEBOGUEUR = 12;
  virtual bool bHListeFichier(wchar_t** ppszListe, int nOptions) = 0;
  virtual bool bHListeRubrique(wchar_t** ppszListe, const wchar_t* pszFichier, int nOptions) = 0;
  virtual bool bHListeRubriqueDino(wchar_t** ppszListe, void* pEnregistrement, int nOptions) = 0;
  virtual bool bHOuvre(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, int nAcces) = 0;
  // Special operations; kind kSPECIAL_DEBOGUEUR enters (nActive 1) or
  // leaves (0) the debugger state.
  virtual bool bSpecial(void* p1, void* p2, void* p3, int nGenre, int nActive, void* p4) = 0;
  // The current record number, out and found states of a file (null: the
  // last file used).
  virtual bool bHNumEnr(long long* pnNumero, const wchar_t* pszFichier) = 0;
  virtual bool bHEnDehors(bool* pbEnDehors, const wchar_t* pszFichier) = 0;
  virtual bool bHTrouve(bool* pbTrouve, const wchar_t* pszFichier) = 0;
  // A text of information on the current error (kind kINFO_ERREUR), the
  // engine allocates it (FreeMemory).
  virtual bool bHErreurInfo(wchar_t** ppszTexte, int nInfo) = 0;
  // HPasse: the password of a data file (null: the password of every file
  // opened from now on).
  virtual bool bHPasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) = 0;
  // The analysis (schema) of the context opened, with its password (null:
  // none).
  virtual bool bHOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse) = 0;
  // The address of one of the engine's language variables (null when it has
  // none), and the notice that the value there changed.
  virtual bool bGetVariableAdresse(void** pp, int nVariable) = 0;
  virtual void EcritVariable(int nVariable) = 0;
  // The engine's error handling of the files named ("*": every file).
  virtual bool bHSurErreur(const wchar_t* pszFichier, int nCas, IVM* piVM, const wchar_t* pszProcedure) = 0;

 protected:
  ~IQBContextExtended() = default;
};

}  // namespace vj

// IQBContextExtended: the extension of the engine context interface
// (operations 246 to 653), which the machine, the SQL library and the Java
// bridge call; the machine reaches it only through its database context
// (vm/context/CContexteQB.h). Same rules as IQBContext: bound by position,
// the number after each operation is its place in the table.
//
// Browse states (the void** of the bKL_ reads) are made by the first read
// and freed with KL_FreeParseCtx. The debugger's lists (bHListeFichier,
// bHListeRubrique, bHListeRubriqueDino) are lines separated by "\r\n",
// fields by "\t" (an item's line: name, three fields, its dimension as a
// decimal number); the debugger state (bSpecial kind kSPECIAL_DEBOGUEUR)
// brackets the reads of the engine's state, so that they leave the context
// as the application left it.
#pragma once

#include "include/IQBContext.h"

namespace vj {

template <typename T>
class CXYString;
// Types declared here as names are used in the signatures through pointers or references alone, so
// their headers stay out of this one. Other types the signatures need, such as CAny, CXError and
// IGaugeControl, are not declared here and must come through IQBContext.h.
class CBackupDesc;
class CFTDesc;
class CKLRSConfig;
class CKLTask;
class CMatViewPlanificationDINO;
class COptimisationPlanifiee;
class IContexteAssocieVM;
class IDumpMemoire;
class IInfoProjet;
class ILocalisation;
class IQueryExecution;
class IKLTableau;
class INAConnectionDescription;
class IObjetBase;
class IQBItemData;
class ICommandeSql;
class ITableManager;
// Named once, as the pointer to ITTableau<ICommandeSql*> that piGetAnalyseQueryEdition answers. A
// caller that walks or releases that array needs the full definition of the template, not this
// declaration.
template <class T>
class ITTableau;
class IVM;
// Passed as const STManipAUB& by the operations that take a condition or an SQL text, so there is
// no null form: a caller without a condition still has to supply an object.
struct STManipAUB;

// One entry of a trigger check (bHCheckTrigger): the trigger's name, a text
// of the C allocator, and the server's 32-bit value for it. The entries of
// one check are one array of the C allocator; FreeTriggerCheck frees both.
struct stTRIGGER_CHECK {
  // The entry owns this text, but copying the struct copies the pointer alone. A copied entry must
  // not be used after FreeTriggerCheck, and the name must not be released separately or with
  // delete.
  wchar_t* pszNom;
  unsigned int nValeur;
};

// Continues the table of IQBContext: 246 to 653 makes 653 - 246 + 1 = 408 entries. Because callers
// bind by position, inserting, removing or moving a virtual shifts what they call after that
// point, and a changed signature breaks a caller built against the old one. Constants and using
// declarations take no entry, so they can stand between operations.
class IQBContextExtended : public IQBContext {
 public:
  // Read options the machine passes.
  static constexpr int kLECTURE_DEFAUT = 128;
  // The two read values lie on different bits, 128 being 0x80 and 4096 being 0x1000, so one option
  // word can hold both: 128 | 4096 is 4224.
  static constexpr int kLECTURE_RECHERCHE_OPTION = 4096;
  // Modes and lock method of bHMode.
  static constexpr int kMODE_MONO = 1030;
  // The modes are consecutive numbers, not bits: 1030 | 1031 gives 1031 again. Compare them for
  // equality instead of testing them with a mask.
  static constexpr int kMODE_MULTI = 1031;
  // Belongs to the lock-method argument, not to the mode argument that takes 1030 or 1031, so it
  // is passed beside a mode and not combined with it.
  static constexpr int kMETHODE_BLOCAGE = 1020;
  // Option of bHRetourPosition.
  static constexpr int kRETOUR_POSITION = 8;
  // The navigation of bHErreur that reads the current error, and the
  // information asked of bHErreurInfo.
  static constexpr int kTAILLE_ERREUR = 2000;
  static constexpr int kINFO_ERREUR = 1081;
  // bSpecial: the kind that enters (1) or leaves (0) the debugger state.
  static constexpr int kSPECIAL_DEBOGUEUR = 2;
  // The item list of object mapping (bHListeRubrique), the options of a
  // record copy (bHCopieEnreg).
  static constexpr int kLISTE_RUBRIQUE_MAPPING = 32;
  // Same number as kLECTURE_RECHERCHE_OPTION, but for the options of a record copy rather than of
  // a read. Keep the two names apart, since changing one value must not change the other.
  static constexpr int kCOPIE_ENREG = 4096;
  // Two bits in one word: 0x40000 (262144) and 0x20 (32), 262176 in decimal. A test for one of
  // them needs a mask, not an equality.
  static constexpr int kLISTE_FICHIER_DEBOGUEUR = 0x40020;
  // 160 is 128 + 32, so the debugger's item list carries the bit of kLISTE_RUBRIQUE_MAPPING plus
  // one more. Code that tests 32 with a mask sees it in both lists.
  static constexpr int kLISTE_RUBRIQUE_DEBOGUEUR = 160;
  // Equal to kSPECIAL_DEBOGUEUR by value only: that one is the nGenre argument of bSpecial, this
  // one is not.
  static constexpr int kACCES_DEBOGUEUR = 2;
  static constexpr int kPROPRIETE_RUBRIQUE_DEBOGUEUR = 12;

  // The forms of IQBContext's overloaded operations stay callable here.
  using IQBContext::bHEnregistrementVersXML;
  using IQBContext::bHFiltre;
  using IQBContext::bHLitRecherche;
  using IQBContext::bHLitRechercheBloque;
  using IQBContext::bHLitRechercheDernier;
  using IQBContext::bHLitRechercheEx;
  using IQBContext::bHLitRecherchePremier;
  using IQBContext::bHLitRechercheSansBloquer;
  using IQBContext::bHRecherche;
  using IQBContext::bHRechercheBloque;
  using IQBContext::bHRechercheDernier;
  using IQBContext::bHRechercheEx;
  using IQBContext::bHRecherchePremier;
  using IQBContext::bHRechercheSansBloquer;
  using IQBContext::bHRecupereRubrique;
  using IQBContext::bHStatNbEnrIntervalle;
  using IQBContext::bHVersRubrique;

  // The value comes back through pclValeur, while the returned bool is the outcome of the call.
  // nEnregistrement is an int, unlike the long long llNumero of other operations, so a 64-bit
  // number given here would be narrowed.
  virtual bool bHErreurModification(CAny* pclValeur, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nElement,
                                    int nEnregistrement) = 0;  // 246
  // Declaring a bHFiltre here hides, by C++ name lookup, the forms of the same name in IQBContext;
  // the using declaration above brings them back into the overload set. An overload added under a
  // further inherited name needs its own using line, or calls to the inherited forms stop
  // compiling or pick this one.
  virtual bool bHFiltre(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                        const CAny* pclMin, const CAny* pclMax, const wchar_t* pszCondition) = 0;  // 247
  // pclParametres is the start of an array of nNbParametres values. It is not const, so the engine
  // is free to write to the values: pass the caller's own array rather than values shared with
  // other code.
  virtual bool bHExecuteRequete(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nOptions, bool bForce,
                                unsigned int nNbParametres, CAny* pclParametres) = 0;  // 248
  // The Dernier form takes the lower number here (249, then 250), as it does in 251/252 and
  // 357/358. The bKL_ pair has the opposite order, Premier at 398 and Dernier at 399, so a number
  // cannot be inferred from the neighbouring family.
  virtual bool bHLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                                     unsigned int nOptions) = 0;  // 249
  virtual bool bHLitRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                                     unsigned int nOptions) = 0;  // 250
  // Same arguments as bHLitRechercheDernier, so the compiler cannot notice one called in place of
  // the other; the difference lies wholly in the table position, 251 against 249.
  virtual bool bHRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                                  unsigned int nOptions) = 0;  // 251
  virtual bool bHRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                                  unsigned int nOptions) = 0;  // 252
  // The count and the outcome travel separately: true with *pllNombre at 0 is an empty interval,
  // while false is a failed call whose count should not be used.
  virtual bool bHStatNbEnrIntervalle(long long* pllNombre, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                     const CAny* pclMin, const CAny* pclMax) = 0;  // 253
  // The engine's error handling of the files named ("*": every file): a procedure of piVM (null: none) for the error
  // kinds of nCas.
  virtual bool bHSurErreur(const wchar_t* pszFichier, int nCas, IVM* piVM, const wchar_t* pszProcedure) = 0;  // 254
  // The item is given by number instead of by name, and the value to store comes last.
  // bHRecupereRubrique, its counterpart in the other direction, has the CAny first.
  virtual bool bHVersRubrique(const wchar_t* pszFichier, unsigned int nRubrique, int nElement,
                              const wchar_t* pszSeparateur, const CAny* pclValeur) = 0;  // 255
  // nRubrique, nElement and pszSeparateur have the same place and meaning as in the write form at
  // 255, so that a value can be read and written back with the same selection.
  virtual bool bHRecupereRubrique(CAny* pclValeur, const wchar_t* pszFichier, unsigned int nRubrique, int nElement,
                                  const wchar_t* pszSeparateur) = 0;  // 256
  virtual bool bHDecritFichier(IQBDataSourceDescription* piDescription) = 0;  // 257
  // Takes the source's description as well as the item's, because the item's alone does not tell
  // the engine which source it is to join.
  virtual bool bHDecritRubrique(IQBDataSourceDescription* piDescription, IQBItemDescription* piRubrique) = 0;  // 258
  // One argument is enough here: unlike an item, a link does not belong to a single source, so its
  // description has to name both sides itself.
  virtual bool bHDecritLiaison(IQBLinkDescription* piLiaison) = 0;  // 259
  // The item interface with a reference for the caller, or null.
  virtual IQBItemData* piExternalGetItemData(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 260
  virtual IQBDataSourceDescription* piExternalGetDataSourceDescription(const wchar_t* pszFichier) = 0;  // 261
  // The three arguments are repeated by piExternalGetDataSourceDescriptionFromSourceExCS (480)
  // after a leading connection. Dropping that connection by mistake there would put a file name in
  // its place.
  virtual IQBDataSourceDescription* piExternalGetDataSourceDescriptionFromSourceEx(const wchar_t* pszFichier,
                                                                                   const wchar_t* pszMotDePasse,
                                                                                   bool bDepuisFichier) = 0;  // 262
  virtual bool bInitTable_OBSOLETE(const wchar_t* pszNom, bool bReinitialise) = 0;  // 263
  // Two bools with different meanings: the return value says whether the question could be
  // answered, *pbProtege holds the answer. Read *pbProtege after a true return.
  virtual bool bVJDPasswordProtected(const wchar_t* pszAnalyse, bool* pbProtege) = 0;  // 264
  // The engine context's current error object (owned by the context).
  virtual CXError* pclGetError() = 0;  // 265
  // The error state saved in a new object (freed by SetErrorContext or FreeErrorContext).
  virtual bool bGetErrorContext(CXError** ppclContexte) = 0;  // 266
  // Restoring also ends the saved object, which is why the address of the pointer is taken. A
  // saved state is therefore closed by this call or by FreeErrorContext, not by both.
  virtual void SetErrorContext(CXError** ppclContexte) = 0;  // 267
  // The way to drop a saved state without restoring it, when the errors raised since
  // bGetErrorContext are to remain the current ones. Leaving out both this and SetErrorContext
  // leaks the object.
  virtual void FreeErrorContext(CXError** ppclContexte) = 0;  // 268
  // Starts an enumeration whose position is kept behind *ppCurseur. Name, GUID and path are
  // written into the caller's buffers, each followed by its own capacity, so a size passed out of
  // step with its buffer lets the wrong one be overrun. The bool, *pnEtat and pclErreur are three
  // separate results.
  virtual bool bGetFICFirst(void** ppCurseur, const wchar_t* pszRepertoire, const wchar_t* pszMotif, bool bRecursif,
                            wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID, wchar_t* pszChemin,
                            int nTailleChemin, int* pnEtat, CXError* pclErreur) = 0;  // 269
  // Does not take the directory, pattern or recursion flag again, so these must be held by the
  // cursor that bGetFICFirst made. The cursor argument has to be the same variable, not a fresh
  // one.
  virtual bool bGetFICNext(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                           wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur) = 0;  // 270
  // Takes the address of the cursor and not its value, which lets the call clear the caller's
  // variable. It belongs at the end of the enumeration, also when the loop is left early.
  virtual bool bGetFICClose(void** ppCurseur) = 0;  // 271
  // The new access comes first (GUID and password), then the old path and old password. These are
  // adjacent texts of one type, so exchanged passwords compile without a warning.
  virtual bool bUpgradeFIC(const wchar_t* pszGUID, const wchar_t* pszMotDePasse, const wchar_t* pszAncienChemin,
                           const wchar_t* pszAncienMotDePasse, unsigned int nOptions,
                           const wchar_t* pszRepertoireSauvegarde, IGaugeControl* piJauge) = 0;  // 272
  // The answer goes to *pb; a false return means the question failed, not that the answer is no.
  virtual bool bNbEnrNeedParse(bool* pb, const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 273
  // Here the returned bool is itself the answer, so a failure can be told from a plain no through
  // pclErreur alone. Give it an error object that is clear before the call.
  virtual bool bFICBelongToVJD(const wchar_t* pszFichier, CXError* pclErreur) = 0;  // 274
  virtual bool bCloseDataSource(const wchar_t* pszNom) = 0;  // 275
  // Same protocol as the FIC enumeration, but with no directory, pattern or recursion argument:
  // the set that is walked is the context's own.
  virtual bool bGetREPFirst(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                            wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur) = 0;  // 276
  // Continues the cursor of bGetREPFirst. An enumeration begun with bGetREPFirstEx goes on with
  // bGetREPNextEx instead, which has one buffer more.
  virtual bool bGetREPNext(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                           wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur) = 0;  // 277
  // Closes the cursor of the REP enumeration; bDelREP (467) takes the same kind of argument, so it
  // has to come before this call while the cursor still exists.
  virtual bool bGetREPClose(void** ppCurseur) = 0;  // 278
  virtual bool bCleanREP() = 0;  // 279
  virtual bool bAddREP(const wchar_t* pszFichier, const wchar_t* pszChemin) = 0;  // 280
  // Error assistance for calls made on behalf of a machine, over a window.
  virtual void AssistanceInit(IVM* piVM, void* pFenetre) = 0;  // 281
  // Takes no argument, so the machine and window given to AssistanceInit must be held by the
  // context in between. Pair the two on every path, including the error paths, or calls made later
  // still count as made for that machine.
  virtual void AssistanceTerm() = 0;  // 282
  // Ends a saved table position. The number came from bHSauveTablePosition or
  // bHCopieTablePosition, and after this call it no longer stands for a position.
  virtual bool bHLibereTablePosition(int nPosition) = 0;  // 283
  // The file is not given again: the saved position behind nPosition has to carry it, which is
  // also what allows bHFichierTablePosition to answer a name from the number alone.
  virtual bool bHRetourTablePosition(int nPosition, unsigned int nOptions) = 0;  // 284
  // Writes the new position's number to *pnPosition. That number is what operations 283, 284 and
  // 286 to 288 take, so it must be kept until the position is freed.
  virtual bool bHSauveTablePosition(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 285
  virtual bool bHNumEnrTablePosition(long long* pllNumero, int nPosition) = 0;  // 286
  // Copies the name into the caller's buffer, limited by nCapacite, rather than answering a
  // pointer. The buffer and its capacity come before the position number.
  virtual bool bHFichierTablePosition(wchar_t* pszNom, int nCapacite, int nPosition) = 0;  // 287
  // Gives a second number for the same place, so that one of the two can be freed or used without
  // giving up the other. Both numbers then need their own bHLibereTablePosition.
  virtual bool bHCopieTablePosition(int* pnCopie, int nPosition) = 0;  // 288
  // Tells whether the item exists without handing out a reference. piExternalGetItemData answers
  // the same question with a non-null pointer, but then leaves a reference to release.
  virtual bool bItemDataExist(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 289
  // -1 unknown, 1 "file.item", 2 link, 7 connection, else the table's type.
  virtual int eGetObjectType(const wchar_t* pszNom) = 0;  // 290
  // A property of a data source (element -1: the source as a whole).
  virtual bool bSetProperty(const wchar_t* pszNom, int nIndice, int nPropriete, const CAny* pclValeur,
                            CXError* pclErreur) = 0;  // 291
  // Mirrors bSetProperty argument for argument, with the value as an output. The same nIndice rule
  // holds: -1 addresses the source itself, other values an element of it.
  virtual bool bGetProperty(const wchar_t* pszNom, int nIndice, int nPropriete, CAny* pclValeur,
                            CXError* pclErreur) = 0;  // 292
  // Looks up what bHSurErreur registered, by the same file and nCas. The definition comes back as
  // an untyped pointer, so the caller must know its type from elsewhere.
  virtual bool __bGetHSurErreur(const wchar_t* pszFichier, int nCas, void** ppDefinition) = 0;  // 293
  virtual void __SetAllErrorTested() = 0;  // 294
  // pTampon has no size beside it, so the buffer must tell its own length. Compare
  // bHOuvreAnalyseFromBuffer, where the size is an argument.
  virtual bool bHInitRequeteEtat_OBSOLETE(const wchar_t* pszRequete, const void* pTampon, const wchar_t* pszConnexion,
                                          int nOptions, bool bForce, unsigned int nNbParametres,
                                          CAny* pclParametres) = 0;  // 295
  // Binds the language library of the database component; answers the previous one.
  virtual IKLLibrary* ComposanteInit(IKLLibrary* piLibrairie) = 0;  // 296
  virtual bool bHCreationEx(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, unsigned int nOptions) = 0;  // 297
  // Asks for llNombre identifiers at once and answers both ends of the range, which saves a caller
  // adding many records one request for each.
  virtual bool bGetNextIdAutoBounds(const wchar_t* pszFichier, long long llNombre, long long* pllPremier,
                                    long long* pllDernier) = 0;  // 298
  // Reads of a FOR EACH over a data file: the browse state (*ppParcours) is made by the first read.
  virtual bool bKL_HLitPremier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                               int nOptions) = 0;  // 299
  // Neither file nor item is given: both are held by the state the first read made. Calling it
  // with a state that no first read has filled leaves the engine nothing to move in.
  virtual bool bKL_HLitSuivant(void** ppParcours, int nOptions) = 0;  // 300
  // Can also be the first read, for a browse in reverse; it is then followed by bKL_HLitPrecedent
  // and closed with KL_FreeParseCtx just like a forward one.
  virtual bool bKL_HLitDernier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                               int nOptions) = 0;  // 301
  virtual bool bKL_HLitPrecedent(void** ppParcours, int nOptions) = 0;  // 302
  // Takes the state by value, void* instead of void**, since saving a position neither makes nor
  // frees it. Passing the address of the pointer would also compile, because it converts to void*,
  // so check the level of indirection at the call.
  virtual bool bKL_HSauvePosition(void* pParcours) = 0;  // 303
  // Goes back to the place bKL_HSauvePosition recorded in the same state. No position number is
  // exchanged, so the two calls are matched by the state itself.
  virtual bool bKL_HRetourPosition(void* pParcours, unsigned int nOptions) = 0;  // 304
  // Frees a browse state and clears it.
  virtual void KL_FreeParseCtx(void** ppParcours) = 0;  // 305
  // Asks about a file what bVJDPasswordProtected asks about an analysis, with the same split
  // between the returned outcome and the answer in *pbProtege.
  virtual bool bGetPasswordProtected(const wchar_t* pszFichier, bool* pbProtege) = 0;  // 306
  // Works on numbers of saved positions; table positions have their own comparison,
  // bCompareTablePosition (347). Both take plain ints, so nothing but care keeps the two sorts of
  // number apart.
  virtual bool bComparePosition(int nPosition1, int nPosition2) = 0;  // 307
  // The form without options. It differs from bHRechercheEx by the missing last argument, which
  // gives callers that have no options a shorter call instead of a conventional 0.
  virtual bool bHRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) = 0;  // 308
  virtual bool bHLitRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) = 0;  // 309
  virtual bool bSortableItem(const wchar_t* pszFichier, const wchar_t* pszRubrique, bool* pb) = 0;  // 310
  virtual bool bFilteredItem(const wchar_t* pszFichier, wchar_t** ppszRubrique) = 0;  // 311
  virtual bool bHLitRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) = 0;  // 312
  virtual bool bHLitRechercheSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                         const CAny* pclValeur) = 0;  // 313
  // Four arguments, three of them texts: the path of the content first, then the file and item.
  // Since they have the same type, the order is not checked by the compiler.
  virtual bool bBinaireCharge(CAny* pclValeur, const wchar_t* pszChemin, const wchar_t* pszFichier,
                              const wchar_t* pszRubrique) = 0;  // 314
  virtual bool bBinaireSauve(CKLMemoImage* pclImage, const wchar_t* pszChemin) = 0;  // 315
  // The text comes back through a pointer to a pointer, so it is allocated on the callee's side
  // and not bounded by a caller's buffer, unlike bHFichierTablePosition.
  virtual bool bBinaireInfo(wchar_t** ppszTexte, CKLMemoImage* pclImage) = 0;  // 316
  virtual bool bHRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) = 0;  // 317
  virtual bool bHRechercheSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) = 0;  // 318
  // The address of one of the engine's language variables (null and false when it has none), and the notice that the
  // value there changed.
  virtual bool bGetVariableAdresse(void** pp, int nVariable) = 0;  // 319
  // The address from bGetVariableAdresse is written directly, which the engine cannot notice by
  // itself. Write the value first and then make this call with the same nVariable; the other way
  // round the engine would pick up the old value.
  virtual void EcritVariable(int nVariable) = 0;  // 320
  // The connection's number comes back in *pnConnexion as a signed int, while bSQLChangeConnexion
  // and bSQLColonne take it unsigned. Check it before passing it on: -1 would arrive there as
  // 4294967295.
  virtual bool bSQLConnecte(int* pnConnexion, const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                            const wchar_t* pszMotDePasse, const wchar_t* pszBase, const wchar_t* pszTypeBase,
                            const wchar_t* pszProvider) = 0;  // 321
  // Names no connection, so it acts on the one current in the context. With several open,
  // bSQLChangeConnexion has to select the right one first.
  virtual bool bSQLDeconnecte(int* pnResultat) = 0;  // 322
  // *pnTrouve tells whether the connection was found, apart from the outcome of the call itself.
  // Check both before running SQL, or it may go to the connection that was current before.
  virtual bool bSQLChangeConnexion(int* pnTrouve, unsigned int nConnexion) = 0;  // 323
  // ppiVariables is an array of nNombre interface pointers, tied to the query by its name. The
  // association has to be made before the reads that are to fill the variables.
  virtual bool bSQLAssocie(const wchar_t* pszRequete, int nNombre, IKLVariable** ppiVariables) = 0;  // 324
  virtual bool bSQLBloque(int* pnResultat, const wchar_t* pszNom, const wchar_t* pszMode) = 0;  // 325
  // The end of the result is reported in *pnFin and not by a false return, so a loop has to test
  // both: one to stop normally, the other to stop on an error.
  virtual bool bSQLAvance(int* pnFin, const wchar_t* pszRequete) = 0;  // 326
  virtual bool bSQLDernier(const wchar_t* pszRequete) = 0;  // 327
  // Has the very signature of bSQLLitCol (334); the compiler cannot tell a mix-up, and the two are
  // separate entries of the table.
  virtual bool bSQLCol(CAny* pclValeur, const wchar_t* pszRequete, int nColonne) = 0;  // 328
  // The SQL text comes before the query's name. In bHExecuteRequete the name is first and the
  // connection second, so arguments cannot be carried over in order.
  virtual bool bSQLExec(int* pnResultat, const wchar_t* pszSQL, const wchar_t* pszRequete) = 0;  // 329
  virtual bool bSQLFerme(int* pnExistait, const wchar_t* pszRequete) = 0;  // 330
  virtual bool bSQLFormatColonne(wchar_t** ppszTexte) = 0;  // 331
  virtual bool bSQLInfoGene(const wchar_t* pszRequete) = 0;  // 332
  virtual bool bSQLListeTables(wchar_t** ppszListe, bool b1, bool b2) = 0;  // 333
  virtual bool bSQLLitCol(CAny* pclValeur, const wchar_t* pszRequete, int nColonne) = 0;  // 334
  virtual bool bSQLLitMemo(CKLMemoImage** ppclImage, const wchar_t* pszRequete, int nColonne) = 0;  // 335
  // The new value is a text whatever the column's type, so the caller converts it first. The reads
  // bSQLCol and bSQLLitCol give a typed CAny instead.
  virtual bool bSQLModifie(int* pnResultat, const wchar_t* pszRequete, int nColonne, const wchar_t* pszValeur) = 0;  // 336
  // nLigne is one row to go to; in bSQLPremier the second argument, nLignes, is an amount. They
  // share a type and a place, but not a meaning.
  virtual bool bSQLPositionne(const wchar_t* pszRequete, int nLigne) = 0;  // 337
  virtual bool bSQLPrecedent(const wchar_t* pszRequete) = 0;  // 338
  virtual bool bSQLPremier(const wchar_t* pszRequete, int nLignes) = 0;  // 339
  virtual bool bSQLReqExiste(int* pnExiste, const wchar_t* pszRequete) = 0;  // 340
  virtual bool bSQLSuivant(const wchar_t* pszRequete) = 0;  // 341
  // the table: the least form, none of the callers says otherwise
  virtual bool bNewFilterOnTable(const wchar_t* pszFichier, bool bEfface) = 0;  // 342
  // The text answered is const and not the caller's to free. Copy it if it is needed after another
  // call that parses items, which can replace the last one.
  virtual const wchar_t* pszGetNameOfLastParsedItem(const wchar_t* pszFichier) = 0;  // 343
  virtual bool bInitSQLTable(const wchar_t* pszRequete) = 0;  // 344
  virtual IQBDataSourceDescription* piExternalGetSQLDataSourceDescription(const wchar_t* pszRequete) = 0;  // 345
  virtual IQBItemData* piExternalGetSQLItemData(const wchar_t* pszRequete, const wchar_t* pszRubrique) = 0;  // 346
  virtual bool bCompareTablePosition(int nPosition1, int nPosition2) = 0;  // 347
  // Reports through the bool alone. The _55 forms that follow put an extra code in *pnCode, which
  // comes first and so moves the other arguments by one.
  virtual bool bHDecritTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, const wchar_t* pszProcedure,
                               int nType) = 0;  // 348
  virtual bool bHDecritTrigger_55(int* pnCode, const wchar_t* pszFichiers, const wchar_t* pszFonctions,
                                  const wchar_t* pszProcedure, int nType) = 0;  // 349
  // One operation for both directions: bActive selects whether the trigger is switched on or off,
  // the trigger remaining described in either case.
  virtual bool bHActivateTrigger_55(int* pnCode, const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType,
                                    bool bActive) = 0;  // 350
  // Takes no procedure, so a trigger is identified here by its files, functions and nType. Those
  // have to be the values given when it was described.
  virtual bool bHDetruitTrigger_55(int* pnCode, const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) = 0;  // 351
  virtual bool bSQLListeSource(wchar_t** ppszListe, const wchar_t* psz1, const wchar_t* psz2) = 0;  // 352
  virtual bool bSQLEnDehors() = 0;  // 353
  // Answers a place as an int at the precision nPrecision, and bHTablePositionne takes both back.
  // Use the same nPrecision in the two calls, or the number is read on another scale.
  virtual bool bHTablePositionCourante(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                       int nPrecision) = 0;  // 354
  virtual bool bHTablePositionne(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nPosition,
                                 int nPrecision) = 0;  // 355
  // The count is 64 bits wide and kept apart from the outcome: an empty table is true with
  // *pllNombre at 0.
  virtual bool bHTableNbEnr(long long* pllNombre, const wchar_t* pszFichier, unsigned int nOptions) = 0;  // 356
  // The table-control form of bHLitRechercheDernier (value form).
  virtual bool bHTableLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                                          unsigned int nOptions) = 0;  // 357
  // The table-control form of bHLitRecherchePremier (value form).
  virtual bool bHTableLitRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                                          unsigned int nOptions) = 0;  // 358
  // The reads are ordered Dernier, Precedent, Premier, Suivant (359 to 362), while the moves below
  // are ordered Precedent, Suivant, Dernier, Premier (363 to 366). Adding a constant to a read's
  // number therefore does not give the matching move: 359 + 4 is Precedent, not Dernier.
  virtual bool bHTableLitDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 359
  virtual bool bHTableLitPrecedent(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 360
  virtual bool bHTableLitPremier(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 361
  virtual bool bHTableLitSuivant(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 362
  // First of the four moves that carry no Lit in their name; they have the signatures of the four
  // reads above, so exchanging a move and a read compiles.
  virtual bool bHTablePrecedent(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 363
  virtual bool bHTableSuivant(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 364
  virtual bool bHTableDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 365
  virtual bool bHTablePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 366
  virtual bool bHTableTimeOut(const wchar_t* pszFichier, int nTemps) = 0;  // 367
  virtual bool bChangeReplicationPath(const wchar_t* pszFichier, const wchar_t* pszChemin) = 0;  // 368
  virtual bool bHTableChangeCle(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 369
  // The connection is unsigned here although bSQLConnecte answers an int; convert it after
  // checking that it is not negative.
  virtual bool bSQLColonne(wchar_t** ppszTexte, unsigned int nConnexion, const wchar_t* pszTable, bool b) = 0;  // 370
  virtual bool bSQLLitColForSQLTableODBC(CAny* pclValeur, const wchar_t* pszRequete) = 0;  // 371
  // Starts from a description already obtained, not from a file name. The result is a second
  // object, so changes to it are not changes to piDescription.
  virtual IQBDataSourceDescription* piExternalGetDataSourceDescriptionCopy(IQBDataSourceDescription* piDescription) = 0;  // 372
  // Takes the record as raw bytes with its null indicators in a second block, each with its own
  // size. The bytes must already have the layout the engine uses for this file, as no item name or
  // type is passed.
  virtual bool bSetRecordValue(const wchar_t* pszFichier, const void* pDonnees, unsigned int nTaille, const void* pNulls,
                               unsigned int nTailleNulls) = 0;  // 373
  // The memo is selected by number, since the raw record value of bSetRecordValue cannot hold
  // content of variable length. A record with memos thus takes that call and one of these for each
  // memo to fill.
  virtual bool bSetMemoValue(const wchar_t* pszFichier, int nMemo, const void* pDonnees, unsigned int nTaille) = 0;  // 374
  // Addresses the record by number and not as the current one, so releasing the mark does not
  // depend on where the file stands.
  virtual bool bFreeTransactionRecord(const wchar_t* pszFichier, long long llNumero) = 0;  // 375
  virtual bool bHLitRechercheEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                                unsigned int nOptions) = 0;  // 376
  virtual bool bHRechercheEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                             unsigned int nOptions) = 0;  // 377
  // Same first seven arguments as bSQLConnecte, with the extended information added at the end.
  virtual bool bSQLConnecteEx(int* pnConnexion, const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                              const wchar_t* pszMotDePasse, const wchar_t* pszBase, const wchar_t* pszTypeBase,
                              const wchar_t* pszProvider, const wchar_t* pszInfoEtendue) = 0;  // 378
  virtual bool bSetTypeOfReplicat(const wchar_t* pszFichier, int nType) = 0;  // 379
  virtual bool bSetIdAutoBounds(const wchar_t* pszFichier, long long llMin, long long llMax) = 0;  // 380
  // Counterpart of bSetIdAutoBounds with the bounds in the same order, lower first. Both outputs
  // are 64 bits wide, so pointers to int variables will not do.
  virtual bool bGetIdAutoBounds(const wchar_t* pszFichier, long long* pllMin, long long* pllMax) = 0;  // 381
  virtual bool bSetInfoMemo(const wchar_t* pszFichier, int nMemo, const void* pDonnees, unsigned int nTaille) = 0;  // 382
  // The machine of the context, or null.
  virtual IVM* piGetVM() = 0;  // 383
  // Answers a state where bHErreurModification answers a value; nEnregistrement has to be the same
  // in both calls for the two to concern the same record.
  virtual bool bHErreurEtatModification(int* peEtat, const wchar_t* pszFichier, int nEnregistrement) = 0;  // 384
  virtual bool bHExtraitMemoEx(CKLMemoImage* pclImage, const wchar_t* pszChemin) = 0;  // 385
  // The values are const here, unlike those of bHExecuteRequete, so this form promises not to
  // write results back into the caller's array of nNombre values.
  virtual bool bSQLExecVJR(int* pnResultat, const wchar_t* pszRequete, unsigned int nNombre,
                           const CAny* pclValeurs) = 0;  // 386
  virtual bool bSQLColonneReq(wchar_t** ppszTexte, const wchar_t* pszRequete, int nForme) = 0;  // 387
  // Delivers the memo as a CAny, whereas bSQLLitMemo hands over a CKLMemoImage object through a
  // pointer. Choose by what the caller can hold and release.
  virtual bool bSQLLitMemoText(CAny* pclValeur, const wchar_t* pszRequete, int nColonne) = 0;  // 388
  // Sets one parameter by name. The values have to be set before the query is run, since
  // bHExecuteRequete has a parameter array of its own for those passed at the call.
  virtual bool bSetQueryParameterValue(const wchar_t* pszRequete, const wchar_t* pszParametre,
                                       const CAny* pclValeur) = 0;  // 389
  virtual bool bGetQueryParameterValue(const wchar_t* pszRequete, const wchar_t* pszParametre, CAny* pclValeur) = 0;  // 390
  // Replaces the fixed pair of bounds of bHFiltre by nNombre values, with nGenre saying how they
  // are to be read. The count must suit the kind: an interval needs two bounds, a single
  // comparison one value.
  virtual bool bHFiltreEx(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nGenre,
                          unsigned int nNombre, const CAny* pclValeurs) = 0;  // 391
  virtual bool bHOptimiseRequete(const wchar_t* pszRequete, unsigned int nNombre, const CAny* pclValeurs) = 0;  // 392
  virtual bool bHForceEcriture(const wchar_t* pszFichier) = 0;  // 393
  // Has a body, so an implementation need not override it, but it still fills place 394. Deleting
  // it would turn bHChangeLocalisation from 395 into 394 and shift what follows.
  virtual void m819EmptyMethodQBContextExtended() {}  // 394
  // pppszValeurs has three levels: pppszValeurs[0][1] is the second text of the first entry.
  // nNombre is the single count passed, so the length of the other level has to follow from
  // convention. The const at the inner levels means the callee changes neither the tables nor the
  // texts.
  virtual bool bHChangeLocalisation(const wchar_t* pszFichier, int nMode, unsigned int nNombre,
                                    const wchar_t* const* const* pppszValeurs) = 0;  // 395
  // Special operations; kind kSPECIAL_DEBOGUEUR enters (nActive 1) or leaves (0) the debugger state.
  virtual bool bSpecial(void* p1, void* p2, void* p3, int nGenre, int nActive, void* p4) = 0;  // 396
  virtual ITableManager* piGetTableManager() = 0;  // 397
  // Starts a browse on a searched value rather than on the first record, and then continues with
  // the same next, previous and free operations as bKL_HLitPremier. The options are a signed int,
  // unlike those of bHLitRecherchePremier.
  virtual bool bKL_bHLitRecherchePremier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                         const CAny* pclValeur, int nOptions) = 0;  // 398
  virtual bool bKL_bHLitRechercheDernier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                         const CAny* pclValeur, int nOptions) = 0;  // 399
  virtual bool bHReindexeEx(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nMode,
                            IGaugeControl* piJauge, unsigned int nOptions) = 0;  // 400
  // The displacement is passed by address and is not const, so it may come back changed. Set it
  // again before repeating the call instead of assuming that it still holds the amount requested.
  virtual bool bHTableVirtualMove(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long* pllDeplacement,
                                  unsigned int nOptions) = 0;  // 401
  // The record is given by its 64-bit number, so a lock can be asked about without moving the file
  // to that record.
  virtual bool bHInfoBlocage(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszNom2,
                             long long llNumero) = 0;  // 402
  // nInfo decides what the pointers mean. Negative values are the special requests below, several
  // of which use *pnHeure as input and output: with kINFO_LIBERE_MARQUES, llNumero 10 and *pnHeure
  // 5 cover records 10 to 14, and in a file ending at record 12 *pnHeure comes back as 3. Set it
  // before each such call, and do not pass a negative nInfo expecting a date and time.
  virtual bool bHRecordInfo(const wchar_t* pszFichier, long long llNumero, unsigned short* pnDate, int* pnHeure,
                            int nInfo) = 0;  // 403
  // The nInfo of bHRecordInfo that reads, for the transaction component's
  // rollback, the record's transaction mark into *pnHeure: 1 set (a write
  // of a transaction neither committed nor undone yet), 0 none, -1 no such
  // record (past the end of the file).
  static constexpr int kINFO_MARQUE_TRANSACTION = -1;
  // The nInfo of bHRecordInfo that puts on disk what was written of the
  // local file (its data, index, memo and full-text files), which the
  // transaction component asks before it lets go of the before-images of the
  // file's records; a closed file is opened for it. The record number, the
  // date and the time are not used.
  static constexpr int kINFO_SYNCHRONISE = -2;
  // The nInfo of bHRecordInfo that frees the record's transaction mark as
  // bFreeTransactionRecord does, for the transaction component's commit,
  // when the file reaches the record: *pnHeure 1 when it does, -1 when the
  // record lies past the end of the file (nothing done). The date is not
  // used.
  static constexpr int kINFO_LIBERE_MARQUE = -3;
  // The nInfo of bHRecordInfo that frees, as kINFO_LIBERE_MARQUE frees one,
  // the marks of the *pnHeure records from llNumero on (the commit's run of
  // adds), their locks given back together once their marks are freed;
  // *pnHeure then the number of them the file reaches. The date is not
  // used.
  static constexpr int kINFO_LIBERE_MARQUES = -4;
  // The nInfo of bHRecordInfo that puts back into the file's deleted chain
  // the deleted records from llNumero on, *pnHeure of them (those the file
  // holds), that bear no transaction mark and that the chain does not hold
  // (a process killed between such a record's write and the write of the
  // chain's head left them out), for the transaction component's end of an
  // interrupted transaction; *pnHeure then the number of them put back.
  // The date is not used.
  static constexpr int kINFO_REMET_SUPPRIMES = -5;
  // The value of a composed key from its nNb components.
  virtual bool bHConstruitValCleEx(CAny* pclCle, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nNb,
                                   const CAny* pclValeurs, int nOptions) = 0;  // 404
  // Adds a server buffer and its capacity between the path and the state. A call copied from
  // bGetREPFirst needs these two arguments inserted, not appended.
  virtual bool bGetREPFirstEx(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                              wchar_t* pszChemin, int nTailleChemin, wchar_t* pszServeur, int nTailleServeur,
                              int* pnEtat, CXError* pclErreur) = 0;  // 405
  // Continues a cursor of bGetREPFirstEx with the same extra server buffer. There is no Close with
  // the Ex suffix, so bGetREPClose serves both forms.
  virtual bool bGetREPNextEx(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                             wchar_t* pszChemin, int nTailleChemin, wchar_t* pszServeur, int nTailleServeur, int* pnEtat,
                             CXError* pclErreur) = 0;  // 406
  // The connection is inserted in the middle, between the old password and the options. An
  // argument list from bUpgradeFIC has to be opened there.
  virtual bool bUpgradeFICEx(const wchar_t* pszGUID, const wchar_t* pszMotDePasse, const wchar_t* pszAncienChemin,
                             const wchar_t* pszAncienMotDePasse, const wchar_t* pszConnexion, unsigned int nOptions,
                             const wchar_t* pszRepertoireSauvegarde, IGaugeControl* piJauge) = 0;  // 407
  // Form of bGetFICFirst for a server: pszServeur precedes the directory, and two reserved
  // pointers stand between the directory and the pattern, keeping their places in the argument
  // list.
  virtual bool bGetFICFirstCS(void** ppCurseur, const wchar_t* pszServeur, const wchar_t* pszRepertoire, void* pReserve1,
                              void* pReserve2, const wchar_t* pszMotif, bool bRecursif, wchar_t* pszNom, int nTailleNom,
                              wchar_t* pszGUID, int nTailleGUID, wchar_t* pszChemin, int nTailleChemin, int* pnEtat,
                              CXError* pclErreur) = 0;  // 408
  // Same arguments as bGetFICNext, but a separate entry: a cursor from bGetFICFirstCS continues
  // here and is closed with bGetFICCloseCS, not with the calls of the local family.
  virtual bool bGetFICNextCS(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                             wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur) = 0;  // 409
  virtual bool bGetFICCloseCS(void** ppCurseur) = 0;  // 410
  virtual bool bHListeBaseDeDonnees(wchar_t** ppszListe, const wchar_t* pszConnexion) = 0;  // 411
  // Receives nothing but the connection, so the new user's properties must already be in the
  // context's state. bHRAZUtilisateur should therefore come before they are filled in, or values
  // of an earlier user can remain.
  virtual bool bHAjouteUtilisateur(const wchar_t* pszConnexion) = 0;  // 412
  // Has no output argument, so what it reads goes into that same user state. It overwrites
  // properties prepared for bHAjouteUtilisateur or bHModifieUtilisateur.
  virtual bool bHInfoUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) = 0;  // 413
  virtual bool bSupprimeUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) = 0;  // 414
  // Reads the new properties from the context's state. Calling bHInfoUtilisateur first and then
  // changing some of them keeps the others as they were.
  virtual bool bHModifieUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) = 0;  // 415
  virtual bool bHListeUtilisateur(wchar_t** ppszListe, const wchar_t* pszConnexion) = 0;  // 416
  virtual bool bHListeGroupe(wchar_t** ppszListe, const wchar_t* pszConnexion) = 0;  // 417
  virtual bool bHRAZUtilisateur() = 0;  // 418
  virtual bool bHRAZGroupe() = 0;  // 419
  // Works like bHAjouteUtilisateur: the group's properties come from the context's state, which
  // bHRAZGroupe resets.
  virtual bool bHAjouteGroupe(const wchar_t* pszConnexion) = 0;  // 420
  virtual bool bHSupprimeGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) = 0;  // 421
  virtual bool bHModifieGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) = 0;  // 422
  virtual bool bHInfoGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) = 0;  // 423
  virtual bool bHListeUtilisateurConnecte(wchar_t** ppszListe, const wchar_t* psz1, const wchar_t* psz2,
                                          const wchar_t* psz3) = 0;  // 424
  // Lasts beyond the call: access stays closed until bFinHInterditAccesBaseDeDonnees is called for
  // the same connection and database, so that call belongs on the error paths too.
  virtual bool bHInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase) = 0;  // 425
  virtual bool bFinHInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase) = 0;  // 426
  // The output text comes last here, whereas the neighbouring lists and bHInfoDroit have it first.
  virtual bool bHInfoServeur(const wchar_t* pszConnexion, int nInfo, wchar_t** ppszTexte) = 0;  // 427
  // Destination comes before source, for the connection as for the file. As these are four texts
  // in a row, giving the source first would copy in the wrong direction without a compile error.
  virtual bool bHCopieFichier(const wchar_t* pszConnexionDestination, const wchar_t* pszFichierDestination,
                              const wchar_t* pszConnexionSource, const wchar_t* pszFichierSource, int nMode,
                              IGaugeControl* piJauge) = 0;  // 428
  virtual bool bHSupprimeFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier) = 0;  // 429
  virtual bool bHActiveFiltreAuto(const wchar_t* pszNom, const wchar_t* pszNom2) = 0;  // 430
  virtual bool bHDesactiveFiltreAuto(const wchar_t* pszNom, const wchar_t* pszNom2) = 0;  // 431
  // Hands back the previous setting in *pnPrecedent, so a caller can change it for a while and
  // then restore it.
  virtual bool bHGereCache(int nGenre, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nTaille,
                           int* pnPrecedent) = 0;  // 432
  // Shares its name with the next operation, which has a connection between the value and the
  // file. The number of arguments selects the form, and the two have places 433 and 434.
  virtual bool bHInfoFichier(CAny* pclValeur, const wchar_t* pszFichier, int nOptions) = 0;  // 433
  virtual bool bHInfoFichier(CAny* pclValeur, const wchar_t* pszConnexion, const wchar_t* pszFichier, int nOptions) = 0;  // 434
  // Takes the link as a description object; bHAjouteLiaisonAna (439) takes it as a name instead.
  // The two leading connections are the same in both.
  virtual bool bHAjouteLiaison(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                               IQBLinkDescription* piLiaison) = 0;  // 435
  virtual bool bHSupprimeLiaison(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                                 IQBLinkDescription* piLiaison) = 0;  // 436
  virtual bool bInitTableEx_OBSOLETE(IQueryExecution* piExecution) = 0;  // 437
  // Here the buffer comes with its size, so the analysis can be opened from memory; pszAnalyse
  // then names it and does not say where the bytes are.
  virtual bool bHOuvreAnalyseFromBuffer(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse, const void* pTampon,
                                        unsigned int nTaille, const wchar_t* pszChemin) = 0;  // 438
  virtual bool bHAjouteLiaisonAna(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                                  const wchar_t* pszLiaison) = 0;  // 439
  virtual bool bHSupprimeLiaisonAna(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                                    const wchar_t* pszLiaison) = 0;  // 440
  virtual bool bHOuvreAnalyseEx(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse, unsigned int nOptions) = 0;  // 441
  // The rights and their values are two separate texts, so the entries of one must match those of
  // the other in number and order.
  virtual bool bHModifieDroit(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, int nObjet,
                              const wchar_t* pszDroits, const wchar_t* pszValeurs, const wchar_t* pszBase,
                              const wchar_t* pszFichier) = 0;  // 442
  virtual bool bHInfoDroit(wchar_t** ppszTexte, const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, int nObjet,
                           const wchar_t* pszDroits, unsigned int nOptions, const wchar_t* pszBase,
                           const wchar_t* pszFichier) = 0;  // 443
  // Adds the options at the end of bHListeBaseDeDonnees; the two remain separate entries, 411 and
  // 444.
  virtual bool bHListeBaseDeDonneesEx(wchar_t** ppszListe, const wchar_t* pszConnexion, unsigned int nOptions) = 0;  // 444
  virtual bool bHInfoPropriete(wchar_t** ppszTexte, const wchar_t* pszConnexion, int nGenre, const wchar_t* pszPropriete,
                               const wchar_t* pszBase, const wchar_t* pszFichier) = 0;  // 445
  // Same selection as bHInfoPropriete with the value inserted after the property's name, and no
  // output text. Insert it there, because the database and file that follow are texts as well.
  virtual bool bHModifiePropriete(const wchar_t* pszConnexion, int nGenre, const wchar_t* pszPropriete,
                                  const wchar_t* pszValeur, const wchar_t* pszBase, const wchar_t* pszFichier) = 0;  // 446
  virtual bool bHArreteServeur(const wchar_t* pszConnexion) = 0;  // 447
  // Starts by address and server name rather than by connection, since there can be no connection
  // to a server that is not running. bHArreteServeur takes a connection.
  virtual bool bHDemarreServeur(const wchar_t* pszAdresse, const wchar_t* pszServeur) = 0;  // 448
  // Like bHDemarreServeur, reaches the server without a connection. A stopped server is an answer
  // in *pnEtat, while a false return is a failure to find out.
  virtual bool bHEtatServeur(int* pnEtat, const wchar_t* pszAdresse, const wchar_t* pszServeur) = 0;  // 449
  virtual bool bHSupprimeBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase) = 0;  // 450
  virtual unsigned int vnGetContextID() = 0;  // 451
  virtual bool bHActionSurClient(const wchar_t* pszConnexion, int nAction, unsigned int nNombre,
                                 const CAny* pclValeurs) = 0;  // 452
  // The procedure belongs to piVM and is called back later, so the machine has to outlive the
  // registration. bHSurErreur ties a procedure to a machine in the same way.
  virtual bool bHSurAppelServeur(int nGenre, IVM* piVM, const wchar_t* pszProcedure, unsigned int nOptions) = 0;  // 453
  virtual bool vbNeedParseKey(const wchar_t* pszFichier) = 0;  // 454
  // Two gauges, one for the records and one for the indexes, in that order; they have one type, so
  // exchanging them shows the progress of one under the other.
  virtual bool bHRegenereFichierCS(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom3,
                                   const wchar_t* pszNom4, unsigned int nOptions, const wchar_t* pszDebut,
                                   const wchar_t* pszFin, IGaugeControl* piJaugeEnreg, IGaugeControl* piJaugeIndex) = 0;  // 455
  virtual bool bHRAZClient() = 0;  // 456
  virtual bool bHDerniereModification_OBSOLETE(wchar_t** ppszTexte, const wchar_t* pszFichier,
                                               const wchar_t* pszRubrique, const CAny* pclValeur,
                                               const wchar_t* pszRubriques, unsigned int nOptions) = 0;  // 457
  // A property of a connection description.
  virtual bool bSetConnectionProperty(INAConnectionDescription* piDescription, int nPropriete, const CAny* pclValeur,
                                      CXError* pclErreur) = 0;  // 458
  // Mirrors bSetConnectionProperty: same description and property number, with the value as an
  // output and errors put in pclErreur rather than in the bool alone.
  virtual bool bGetConnectionProperty(INAConnectionDescription* piDescription, int nPropriete, CAny* pclValeur,
                                      CXError* pclErreur) = 0;  // 459
  // A new connection description of that name (one reference for the caller), or null.
  virtual INAConnectionDescription* piGetNewConnectionDesc(const wchar_t* pszNom) = 0;  // 460
  // Finds a description that already exists, where piGetNewConnectionDesc makes one. Test the
  // result for null before use, as a name need not have one.
  virtual INAConnectionDescription* piGetExistingConnectionDesc(const wchar_t* pszNom) = 0;  // 461
  // Reads the memo of the record numbered llNumero, so the current record of the file need not be
  // changed and restored around the call.
  virtual bool bGetMemoDataRecNum(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long llNumero,
                                  CAny* pclValeur) = 0;  // 462
  virtual bool bHSupprimeBaseDeDonneesEx(const wchar_t* pszConnexion, const wchar_t* pszBase,
                                         unsigned int nOptions) = 0;  // 463
  virtual bool bHSupprimeFichierEx(const wchar_t* pszConnexion, const wchar_t* pszFichier, unsigned int nOptions) = 0;  // 464
  virtual bool bHChangeRepJournalEx2(const wchar_t* pszFichier, const wchar_t* pszChemin1, const wchar_t* pszChemin2,
                                     const wchar_t* pszChemin3, unsigned int nOptions) = 0;  // 465
  virtual bool bGetBestThumbRecNum(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long llNumero,
                                   int nLargeur, int nHauteur, int nMode, CAny* pclValeur) = 0;  // 466
  virtual bool bDelREP(void** ppCurseur) = 0;  // 467
  // The column separator comes before the line separator. bHListeConnexionEx (549) has them the
  // other way round, and both are texts, so check the order at each call.
  virtual bool bHDerniereModificationEx(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                        const CAny* pclValeur, const wchar_t* pszRubriques, unsigned int nNombre,
                                        const wchar_t* pszSeparateurColonne, const wchar_t* pszSeparateurLigne) = 0;  // 468
  // *pbPrecedent receives the former state for a later restore. nActive is an int while that state
  // is a bool, so it can express more than on and off.
  virtual bool bHGereIntegriteCS(bool* pbPrecedent, const wchar_t* pszConnexion, const wchar_t* pszNom2,
                                 IQBLinkDescription* piLiaison, int nContraintes, int nActive) = 0;  // 469
  virtual void m1308EmptyMethodQBContextExtended() {}  // 470
  virtual bool bHTransactionListe(wchar_t** ppszListe, const wchar_t* pszConnexion) = 0;  // 471
  // The number identifies one transaction of the server's list, which bHTransactionListe supplies
  // as text; the caller has to extract it and convert it to an int.
  virtual bool bHTransactionAnnuleID(const wchar_t* pszConnexion, int nTransaction) = 0;  // 472
  // The answer is a signed char, so it can hold more than yes and no, negative values included.
  // The address of a bool is not accepted; test the value explicitly instead of treating non-zero
  // as yes.
  virtual bool bHFichierExisteCS(const wchar_t* pszConnexion, const wchar_t* pszFichier, signed char* pbExiste) = 0;  // 473
  virtual bool bHSauvePositionEx(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                 unsigned int nOptions) = 0;  // 474
  // To be asked before bNbEnrWhileFilling: it tells whether a source can give a count while it is
  // still being filled.
  virtual bool bCanGiveNbEnrWhileFilling(bool* pb, const wchar_t* pszNom) = 0;  // 475
  // The count can still grow until *pbFin is true: 500 with *pbFin false is a number reached so
  // far, not the total.
  virtual bool bNbEnrWhileFilling(long long* pllNombre, bool* pbFin, const wchar_t* pszNom) = 0;  // 476
  virtual bool bHGereServeur(wchar_t** ppszTexte, const wchar_t* pszConnexion, int nParametre,
                             const CAny* pclValeur) = 0;  // 477
  virtual bool bHInfoPerfBinaire(const wchar_t* pszConnexion, const wchar_t* pszDebut, const wchar_t* pszFin,
                                 CAny* pclBloc) = 0;  // 478
  // Adds pTampon after the query's name in the argument list of bHExecuteRequete. No size is
  // passed, so the buffer has to carry its own length.
  virtual bool bHExecuteRequeteBuffer(const wchar_t* pszRequete, const void* pTampon, const wchar_t* pszConnexion,
                                      int nOptions, bool bForce, unsigned int nNbParametres, CAny* pclParametres) = 0;  // 479
  virtual IQBDataSourceDescription* piExternalGetDataSourceDescriptionFromSourceExCS(const wchar_t* pszConnexion,
                                                                                     const wchar_t* pszFichier,
                                                                                     const wchar_t* pszMotDePasse,
                                                                                     bool bDepuisFichier) = 0;  // 480
  virtual bool bHDeclareEx(const wchar_t* pszFichier, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                           const wchar_t* pszNouveauNom, int nMode) = 0;  // 481
  virtual bool bHInfoLog(wchar_t** ppszTexte, const wchar_t* pszConnexion, int nInfo) = 0;  // 482
  virtual bool bHRecupereLog(const wchar_t* pszConnexion, const wchar_t* pszDebut, const wchar_t* pszFin,
                             const wchar_t* pszDestination, IGaugeControl* piJauge) = 0;  // 483
  // bChange separates asking from setting: nPriorite matters when it is true, and *pnPriorite is
  // the place for the priority answered.
  virtual bool bHPriorite(const wchar_t* pszConnexion, bool bChange, int nPriorite, int* pnPriorite) = 0;  // 484
  virtual bool bHPrioriteClient(const wchar_t* pszConnexion, int nPriorite) = 0;  // 485
  // The parameters are language variables given as interface pointers, nNombre of them, so a
  // procedure can act on the variables themselves. bHExecuteProcedureAny takes a plain array of
  // values instead.
  virtual bool bHExecuteProcedure(CAny* pclResultat, const wchar_t* pszConnexion, const wchar_t* pszProcedure,
                                  int nNombre, IKLVariable** ppiParametres) = 0;  // 486
  virtual bool bHCreationCollection(const wchar_t* pszConnexion, const wchar_t* pszNom, unsigned int nOptions) = 0;  // 487
  virtual bool bHCheckCollection(const wchar_t* pszConnexion, const wchar_t* pszNom, const wchar_t* pszTexte,
                                 int* pnResultat) = 0;  // 488
  virtual bool bHSupprimeCollection(const wchar_t* pszConnexion, const wchar_t* pszNom) = 0;  // 489
  // Answers one link per call, with the progress kept behind *ppCurseur. Keep the same pszFichier
  // and the same cursor variable through the whole enumeration.
  virtual IQBLinkDescription* piEnumHierarchicLink(void** ppCurseur, const wchar_t* pszFichier) = 0;  // 490
  virtual bool bUpdateElement(const wchar_t* pszConnexion, const wchar_t* pszFichierElement, const wchar_t* pszNom,
                              int nGenre, long long llId, const wchar_t* pszGUIDAnalyse, int nVersion) = 0;  // 491
  virtual bool bHUpdateElement(const wchar_t* pszConnexion, const wchar_t* pszElement, int nGenre,
                               unsigned int nOptions) = 0;  // 492
  virtual bool bHCheckElement(const wchar_t* pszServeur, const wchar_t* pszBase, const wchar_t* pszElement, int nGenre,
                              int* pnEtat) = 0;  // 493
  // nGenre is part of the identification: elements of different kinds may bear one name, so the
  // kind used when the element was stored has to be given.
  virtual bool bHSupprimeElement(const wchar_t* pszConnexion, const wchar_t* pszElement, int nGenre) = 0;  // 494
  virtual bool bHListeElementStocke(wchar_t** ppszListe, const wchar_t* pszConnexion, unsigned int nOptions) = 0;  // 495
  virtual bool bHDecritTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger,
                                      const wchar_t* pszProcedure, int nGenre, const wchar_t* pszFichiers,
                                      const wchar_t* pszFonctions) = 0;  // 496
  // Identifies a trigger by its own name as well as its files, unlike the _55 operations, which
  // have no name argument.
  virtual bool bHActiveTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger, const wchar_t* pszFichiers,
                                      bool bActive) = 0;  // 497
  virtual bool bHDetruitTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger,
                                       const wchar_t* pszFichiers) = 0;  // 498
  virtual bool bHListeTriggerServeur(wchar_t** ppszListe, const wchar_t* pszConnexion, const wchar_t* pszFichiers) = 0;  // 499
  virtual bool bHImporteXML2(const wchar_t* pszFichier, const wchar_t* pszFichierXML, const wchar_t* pszRubriques,
                             const wchar_t* pszAttributs, unsigned int nOptions, IGaugeControl* piJauge,
                             const wchar_t* pszRacine) = 0;  // 500
  // The password is appended after the gauge, so an argument list of bHCopieFichier stays valid as
  // the first six arguments. Destination still precedes source.
  virtual bool bHCopieFichier2(const wchar_t* pszConnexionDestination, const wchar_t* pszFichierDestination,
                               const wchar_t* pszConnexionSource, const wchar_t* pszFichierSource, int nMode,
                               IGaugeControl* piJauge, const wchar_t* pszMotDePasse) = 0;  // 501
  virtual const wchar_t* pszGetRepList(const wchar_t* pszRepertoire, const wchar_t* pszAnalyse,
                                       const wchar_t* pszGUIDAnalyse) = 0;  // 502
  // On success *ppEntrees is an array of *pnNombre stTRIGGER_CHECK, handed over untyped and to be
  // cast. Keep the count with the pointer, as FreeTriggerCheck needs both.
  virtual bool bHCheckTrigger(const wchar_t* pszConnexion, int* pnNombre, void** ppEntrees) = 0;  // 503
  // The count is what lets the names be reached: with 3 entries there are three texts and one
  // array to free. Pass the count received from bHCheckTrigger; a smaller one would leak names and
  // a larger one would read past the array.
  virtual void FreeTriggerCheck(int nNombre, void* pEntrees) = 0;  // 504
  // The comparison's result is in *pnResultat, and the returned bool tells only whether a
  // comparison was made. File and item are given because the rules of comparison depend on the
  // item.
  virtual bool bCompareItemValue(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur1,
                                 const CAny* pclValeur2, int* pnResultat) = 0;  // 505
  // pclParametres is an array of nNombre values and not const, so values can come back from the
  // procedure. For parameters that are language variables there is bHExecuteProcedure.
  virtual bool bHExecuteProcedureAny(CAny* pclResultat, const wchar_t* pszConnexion, const wchar_t* pszProcedure,
                                     int nNombre, CAny* pclParametres) = 0;  // 506
  virtual bool bAttacheDebogueurDirect(const wchar_t* pszConnexion, const void* pDonnees) = 0;  // 507
  // The added 64-bit id stands between the connection and the data and selects this form by the
  // number of arguments. Two entries of the table, 507 and 508, share the name.
  virtual bool bAttacheDebogueurDirect(const wchar_t* pszConnexion, unsigned long long nId, const void* pDonnees) = 0;  // 508
  virtual bool bAttacheDebogueurFiltre(const wchar_t* pszConnexion, const wchar_t* psz1, const wchar_t* psz2,
                                       const wchar_t* psz3, const wchar_t* psz4, const void* pDonnees) = 0;  // 509
  // The list comes last here, while bHListeUtilisateurConnecte has it first; the options stand
  // between the three texts and the output.
  virtual bool bHListeUtilisateurConnecteEx(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3,
                                            unsigned int nOptions, wchar_t** ppszListe) = 0;  // 510
  virtual bool bHCheckElementAna(const wchar_t* pszServeur, const wchar_t* pszBase, int nGenre, long long llId,
                                 const wchar_t* pszNom, int nVersion, const wchar_t* pszGUIDAnalyse, int* pnEtat) = 0;  // 511
  // Writes the backup's id to *pnId. bHAnnuleSauvegarde and bHInfoSauvegarde take it back, so
  // without it a backup that has been started cannot be named.
  virtual bool bHSauvegarde(unsigned int* pnId, const wchar_t* pszConnexion, CBackupDesc* pclSauvegarde) = 0;  // 512
  virtual bool bHAnnuleSauvegarde(const wchar_t* pszConnexion, unsigned int nId) = 0;  // 513
  virtual bool bHInfoSauvegarde(wchar_t** ppszTexte, const wchar_t* pszConnexion, unsigned int nId) = 0;  // 514
  virtual bool bHRecupereEnregistrementAU(CAny* pclValeur, const wchar_t* pszFichier,
                                          const wchar_t* pszSeparateurRubrique, const wchar_t* pszSeparateurElement,
                                          unsigned int nOptions) = 0;  // 515
  // The id answered in *pnId is the task's handle for operations 518, 519, 537 and 538. It is an
  // int, unlike the unsigned id of a backup.
  virtual bool bHAjouteTache(int* pnId, const wchar_t* pszConnexion, CKLTask* pclTache) = 0;  // 516
  virtual bool bHListeTache(wchar_t** ppszListe, const wchar_t* pszConnexion) = 0;  // 517
  virtual bool bHSupprimeTache(const wchar_t* pszConnexion, int nId) = 0;  // 518
  // bQuestion turns the call into a query: bEtat is then not a state to set, and *pbEtat holds the
  // answer. That answer is a signed char, so it can take values besides 0 and 1.
  virtual bool bHActiveTache(signed char* pbEtat, const wchar_t* pszConnexion, int nId, bool bEtat, bool bQuestion) = 0;  // 519
  // The file of the trigger being run, or null.
  virtual const wchar_t* pszGetTriggerFileName() = 0;  // 520
  virtual bool bTableVirtualMoveSupported(const wchar_t* pszFichier) = 0;  // 521
  virtual bool bHRestaureSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde, unsigned int nId,
                                    IGaugeControl* piJauge) = 0;  // 522
  // Answers the number itself, with no bool beside it, so 0 cannot be told apart from a failure
  // through this call.
  virtual unsigned int nGetNbModifiedRecord() = 0;  // 523
  virtual bool bHDecritIndex(IQBDataSourceDescription* piDescription, CFTDesc* pclIndex) = 0;  // 524
  virtual bool bHReconnecte() = 0;  // 525
  virtual bool bHExecuteRequeteSQLEx(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode,
                                     const STManipAUB& stSQL) = 0;  // 526
  virtual bool bHRepTravailServeur(wchar_t** ppszRepertoire) = 0;  // 527
  virtual bool bHPurgeRepTravail() = 0;  // 528
  virtual bool bHSauveParametre(const wchar_t* pszConnexion, const wchar_t* pszNom, const CAny* pclValeur) = 0;  // 529
  virtual bool bHSupprimeParametre(const wchar_t* pszConnexion, const wchar_t* pszNom) = 0;  // 530
  virtual bool bHListeParametre(wchar_t** ppszListe, const wchar_t* pszConnexion) = 0;  // 531
  // pclDefaut supplies the value for a parameter that has not been saved, so a missing name need
  // not be handled as an error by the caller.
  virtual bool bHChargeParametre(CAny* pclValeur, const wchar_t* pszConnexion, const wchar_t* pszNom,
                                 const CAny* pclDefaut) = 0;  // 532
  virtual bool bHListeIndexFullText(wchar_t** ppszListe, const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                    const wchar_t* pszMotDePasse, unsigned int nOptions) = 0;  // 533
  virtual bool bHSupprimeTout(const wchar_t* pszFichier) = 0;  // 534
  // Inserts two texts between the backup's id and the gauge of bHRestaureSauvegarde; the arguments
  // before them are unchanged.
  virtual bool bHRestaureSauvegardeEtendu(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde, unsigned int nId,
                                          const wchar_t* psz1, const wchar_t* psz2, IGaugeControl* piJauge) = 0;  // 535
  virtual bool bHSupprimeSauvegarde(const wchar_t* pszConnexion, unsigned int nId) = 0;  // 536
  virtual bool bHModifieTache(const wchar_t* pszConnexion, int nId, CKLTask* pclTache) = 0;  // 537
  // Answers a task object through ppclTache rather than a text. It can be changed and given to
  // bHModifieTache with the same nId, which keeps the settings that were not touched.
  virtual bool bHInfoTache(const wchar_t* pszConnexion, int nId, CKLTask** ppclTache) = 0;  // 538
  virtual void FixeInfo(IInfoProjet* piInfo) = 0;  // 539
  // A filter on a key item between two bounds and a condition; *ppszFiltre receives the key item the filter uses.
  virtual bool bHFiltreAU(wchar_t** ppszFiltre, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                          const CAny* pclMin, const CAny* pclMax, const STManipAUB& stCondition) = 0;  // 540
  // Without the key item and bounds of bHFiltreAU, the engine has the condition alone to choose
  // from; *ppszFiltre comes first in both forms.
  virtual bool bHFiltreConditionAU(wchar_t** ppszFiltre, const wchar_t* pszFichier, const STManipAUB& stCondition) = 0;  // 541
  virtual bool bHCreeVueAU(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                           const wchar_t* pszTri, const STManipAUB& stCondition, int nMode, unsigned int nOptions) = 0;  // 542
  // Runs a view by name with a condition; pszVue has to be a view that bHCreeVueAU made before.
  virtual bool bHExecuteVueAU(const wchar_t* pszVue, const STManipAUB& stCondition) = 0;  // 543
  virtual IQBItemData* piExternalGetItemDataTable(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 544
  virtual bool bCanUseQB(const wchar_t* pszNom) = 0;  // 545
  virtual bool bHDebitConnexion(long long* pllDebit, const wchar_t* pszConnexion, int nReserve) = 0;  // 546
  virtual bool bHListeServeur(wchar_t** ppszListe, const wchar_t* pszAdresse, int nDelai) = 0;  // 547
  virtual bool bHChangeMotDePasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) = 0;  // 548
  // The line separator comes before the column separator, the reverse of bHDerniereModificationEx.
  // Exchanged, the text still comes back, but splits wrongly.
  virtual bool bHListeConnexionEx(wchar_t** ppszListe, unsigned int nOptions, const wchar_t* pszSeparateurLigne,
                                  const wchar_t* pszSeparateurColonne) = 0;  // 549
  virtual bool bHDbg(wchar_t** ppszTexte, const wchar_t* pszConnexion, unsigned int nNumero,
                     const wchar_t* pszTexte) = 0;  // 550
  // One operation adds and modifies: with bAjoute true the description is a new one, with false it
  // replaces an existing one, which it must then identify itself, as no id is passed.
  virtual bool bHModifieOptimisationPlanifiee(const wchar_t* pszConnexion, COptimisationPlanifiee* pclOptimisation,
                                              bool bAjoute) = 0;  // 551
  virtual bool bHSupprimeOptimisationPlanifiee(const wchar_t* pszConnexion, int nId) = 0;  // 552
  virtual bool bHListeOptimisationPlanifiee(IKLTableau** ppiTableau, const wchar_t* pszConnexion) = 0;  // 553
  // Follows the scheme of the planned optimisation at 551, bAjoute included. It takes the same
  // CBackupDesc type as bHSauvegarde, which answers an id for its backup.
  virtual bool bHModifieSauvegardePlanifiee(const wchar_t* pszConnexion, CBackupDesc* pclSauvegarde, bool bAjoute) = 0;  // 554
  virtual bool bHSupprimeSauvegardePlanifiee(const wchar_t* pszConnexion, int nId) = 0;  // 555
  virtual bool bHListeSauvegardePlanifiee(IKLTableau** ppiTableau, const wchar_t* pszConnexion) = 0;  // 556
  virtual bool bHStatCalculeEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nMode,
                               unsigned int nOptions) = 0;  // 557
  // Two pairs of a backup and its id, the differential one second. The pairs have identical types,
  // so a swap is not caught by the compiler.
  virtual bool bHRestaureSauvegardeDiff(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde, unsigned int nId,
                                        const wchar_t* pszSauvegarde2, unsigned int nId2, IGaugeControl* piJauge) = 0;  // 558
  virtual bool bHExecuteSauvegardePlanifiee(const wchar_t* pszConnexion, int nId, bool b) = 0;  // 559
  // Declares the context's memory into a dump.
  virtual void vDumpMemoireInstance(IDumpMemoire* piDump) = 0;  // 560
  virtual bool bHSimuleReseau(const wchar_t* pszConnexion, int nMode) = 0;  // 561
  // One reference less, given by that machine; the last one ends the context. The references left.
  virtual int nExternalReleaseIVM(IVM* piVM) = 0;  // 562
  // Prepares without running and without parameter values, so those are given later, when the
  // query is executed under the same name.
  virtual bool bHPrepareRequeteVJR(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nOptions) = 0;  // 563
  // The machine-side object of the context (null: none).
  virtual void SetContexteAssocieVM(IContexteAssocieVM* pi) = 0;  // 564
  // Gives back what SetContexteAssocieVM set, null included, so the result has to be tested before
  // use.
  virtual IContexteAssocieVM* piGetContexteAssocieVM() = 0;  // 565
  virtual bool bHCreeTriggerServeur(const wchar_t* pszTrigger) = 0;  // 566
  virtual bool bIsQueryParameter(const wchar_t* pszRequete, const wchar_t* pszParametre) = 0;  // 567
  virtual IKLLibrary* piGetKLLibrary() = 0;  // 568
  virtual bool bHSupprimeRepertoire(const wchar_t* pszConnexion, const wchar_t* pszRepertoire,
                                    unsigned int nOptions) = 0;  // 569
  // The cluster operations are given an address and a password at each call instead of a
  // connection name, so they do not rely on a connection opened before.
  virtual bool bHClusterDemarre(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) = 0;  // 570
  virtual bool bHClusterArrete(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) = 0;  // 571
  virtual bool bHClusterEtat(unsigned int* pnEtat, const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) = 0;  // 572
  virtual bool bHClusterInfoNoeud(wchar_t** ppszTexte, const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) = 0;  // 573
  virtual bool bHClusterAjouteNoeud(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                    const wchar_t* pszNoeud) = 0;  // 574
  virtual bool bHClusterSupprimeNoeud(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                      const wchar_t* pszNoeud) = 0;  // 575
  virtual bool bHClusterIgnoreSynchro(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                      const wchar_t* pszNoeud) = 0;  // 576
  // pclValeur is an input and const; the answer comes back as text. Both are in one signature, so
  // the same entry serves to read a parameter and to set it.
  virtual bool bHClusterParametre(wchar_t** ppszTexte, const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                  unsigned int nParametre, const CAny* pclValeur) = 0;  // 577
  // The XML is made of char, not wchar_t, unlike the other texts of this table that come back
  // through a pointer, JSON aside. It must not be handled with wide string functions or cast to
  // wchar_t.
  virtual bool bHEnregistrementVersXML(char** ppszXML, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                       unsigned int nOptions) = 0;  // 578
  virtual bool bHUpdateTableKL(const wchar_t* pszFichier, unsigned int nOptions, const wchar_t* pszMotDePasse,
                               const wchar_t* pszRepertoireSauvegarde, IGaugeControl* piJauge) = 0;  // 579
  virtual bool vbTableNameExists(const wchar_t* pszFichier) = 0;  // 580
  virtual bool bHTablePositionValide(int nPosition) = 0;  // 581
  // The value is third and the element last; bHGetItemValue keeps this order, although most reads
  // of this table put the CAny first.
  virtual bool bHSetItemValue(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                              int nElement) = 0;  // 582
  virtual bool bHGetItemValue(const wchar_t* pszFichier, const wchar_t* pszRubrique, CAny* pclValeur, int nElement) = 0;  // 583
  // The result string is taken by reference, so a null cannot be passed, and the caller's own
  // object receives the text: there is no buffer to free as with the wchar_t** outputs.
  virtual bool bHInfoAnalyse(CXYString<wchar_t>& sTexte, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse) = 0;  // 584
  virtual bool bHListePersoDossier(CXYString<wchar_t>& sTexte, const wchar_t* pszAnalyse,
                                   const wchar_t* pszMotDePasse) = 0;  // 585
  virtual bool bHFiltreConditionEx(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszCondition,
                                   unsigned int nOptions) = 0;  // 586
  // This entry and the next three hold places 587 to 590 with empty bodies. Without them
  // piGetAnalyseQueryEdition would move from 591 to 587, and callers bound by position would reach
  // other operations.
  virtual void m1781EmptyMethodQBContextExtended() {}  // 587
  virtual void m1782EmptyMethodQBContextExtended() {}  // 588
  virtual void m1783EmptyMethodQBContextExtended() {}  // 589
  virtual void m1784EmptyMethodQBContextExtended() {}  // 590
  // The statements of the text parsed for a query editor (the SQL
  // library's array, the caller's to release), null on failure.
  virtual ITTableau<ICommandeSql*>* piGetAnalyseQueryEdition(const STManipAUB& stSQL) = 0;  // 591
  virtual bool bHRSAjouteConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig, bool b,
                                IGaugeControl* piJauge) = 0;  // 592
  virtual bool bHRSSupprimeConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig, unsigned int nOptions) = 0;  // 593
  // Removes by number instead of by object. The two ids have different widths, 32 and 64 bits, and
  // a form with three arguments is the one at 593.
  virtual bool bHRSSupprimeConfig(const wchar_t* pszConnexion, int nId, unsigned long long nId64,
                                  unsigned int nOptions) = 0;  // 594
  virtual bool bHRSModifieConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig) = 0;  // 595
  virtual bool bHRSListeConfig(IKLTableau** ppiTableau, const wchar_t* pszConnexion, unsigned int nOptions) = 0;  // 596
  virtual bool bHRSInit(const wchar_t* pszConnexion, int nMode, int nNumero, const wchar_t* pszMotDePasse, int nNumero2,
                        int nNumero3) = 0;  // 597
  virtual bool bHRSInfo(wchar_t** ppszTexte, const wchar_t* pszConnexion) = 0;  // 598
  virtual bool bHRSDeclenche(const wchar_t* pszConnexion, int nNumero) = 0;  // 599
  virtual bool bHCreationExInterne(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, unsigned int nOptions) = 0;  // 600
  virtual IQBItemData* piExternalGetSortingItemData(const wchar_t* pszFichier) = 0;  // 601
  virtual void FixeAutoCreateMode(bool bAuto) = 0;  // 602
  virtual bool bHTransactionIsolation(const wchar_t* pszConnexion, int nNiveau) = 0;  // 603
  // The current record of a file copied into an object, and back.
  virtual bool bFichierVersObjet(const wchar_t* pszFichier, IObjetBase* piObjet, CXError* pclErreur) = 0;  // 604
  // The opposite direction to bFichierVersObjet, with the same argument order: the file's name
  // stays first although it is now the destination.
  virtual bool bObjetVersFichier(const wchar_t* pszFichier, IObjetBase* piObjet, CXError* pclErreur) = 0;  // 605
  // The items of a record value (the list of bHListeRubrique).
  virtual bool bHListeRubriqueDino(wchar_t** ppszListe, void* pEnregistrement, int nOptions) = 0;  // 606
  // Resets a single item object. The next form takes a record object and a list of items; the
  // second argument is what separates them, since the first has the same type in both.
  virtual bool bHRAZDino(IObjetBase* piRubrique) = 0;  // 607
  virtual bool bHRAZDino(IObjetBase* piEnregistrement, const wchar_t* pszRubriques) = 0;  // 608
  virtual bool bHAttacheMemoDino(IObjetBase* piRubrique, const wchar_t* pszChemin, int nTypeMemo,
                                 const wchar_t* pszInfo) = 0;  // 609
  virtual bool bHExtraitMemoDino(IObjetBase* piRubrique, const wchar_t* pszChemin) = 0;  // 610
  virtual bool bHInfoMemoDino(wchar_t** ppszTexte, IObjetBase* piRubrique) = 0;  // 611
  // Three forms share this name and differ by whether each side is an object or a file name. A
  // bare nullptr as source is ambiguous between 612 and 614, so cast it to the intended type.
  virtual bool bHCopieEnregDino(IObjetBase* piDestination, const wchar_t* pszSource,
                                const wchar_t* pszRubriquesDestination, const wchar_t* pszRubriquesSource,
                                unsigned int nOptions) = 0;  // 612
  // The item lists stay in the order destination, then source, as in the two other forms,
  // whichever side is the object.
  virtual bool bHCopieEnregDino(const wchar_t* pszDestination, IObjetBase* piSource,
                                const wchar_t* pszRubriquesDestination, const wchar_t* pszRubriquesSource,
                                unsigned int nOptions) = 0;  // 613
  virtual bool bHCopieEnregDino(IObjetBase* piDestination, IObjetBase* piSource, const wchar_t* pszRubriquesDestination,
                                const wchar_t* pszRubriquesSource, unsigned int nOptions) = 0;  // 614
  // Same separators and options as bHRecupereEnregistrementAU, with the record object in place of
  // the file name. The record's values are taken from the object, not from the file's current
  // record.
  virtual bool bHRecupereEnregistrementAUDino(CAny* pclValeur, IObjetBase* piEnregistrement,
                                              const wchar_t* pszSeparateurRubrique, const wchar_t* pszSeparateurElement,
                                              unsigned int nOptions) = 0;  // 615
  virtual bool bHAjouteDino(const wchar_t* pszFichier, IObjetBase* piEnregistrement, unsigned int nOptions) = 0;  // 616
  // Eight texts in a row known by position alone, after the connection number. The compiler cannot
  // detect two that are exchanged, so check their order against the implementation.
  virtual bool bSQLConnecteWS(int* pnConnexion, const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3,
                              const wchar_t* psz4, const wchar_t* psz5, const wchar_t* psz6, const wchar_t* psz7,
                              const wchar_t* psz8) = 0;  // 617
  // 0 found (one reference for the caller in *ppi), 1 not found, 2 error.
  virtual int eExternalGetItemData(const wchar_t* pszFichier, const wchar_t* pszRubrique, IQBItemData** ppi) = 0;  // 618
  // The localisation is put in front of the argument list of bHInitRequeteEtat_OBSOLETE, which
  // otherwise stays the same, buffer without a size included.
  virtual bool bHInitRequeteEtatLocalisation(ILocalisation* piLocalisation, const wchar_t* pszRequete,
                                             const void* pTampon, const wchar_t* pszConnexion, int nOptions, bool bForce,
                                             unsigned int nNbParametres, CAny* pclParametres) = 0;  // 619
  virtual bool bInitTableLocalisation(ILocalisation* piLocalisation, IQueryExecution* piExecution) = 0;  // 620
  // Same arguments as bHExecuteRequete after the leading localisation, with a parameter array that
  // is likewise not const.
  virtual bool bHExecuteRequeteLocalisation(ILocalisation* piLocalisation, const wchar_t* pszRequete,
                                            const wchar_t* pszConnexion, int nOptions, bool bForce,
                                            unsigned int nNbParametres, CAny* pclParametres) = 0;  // 621
  virtual bool bHImporteXLS(const wchar_t* pszFichier, const wchar_t* pszFichierXLS, int nFeuille,
                            const wchar_t* pszRubriques, unsigned int nOptions, IGaugeControl* piJauge) = 0;  // 622
  virtual IQBDataSourceDescription* piExternalGetDataSourceDescriptionPhysical(const wchar_t* pszFichier) = 0;  // 623
  // The options are 64 bits wide here and in bHAjouteEx, against 32 in the other operations with
  // unsigned options. Carrying them in an unsigned int would silently drop the flags from bit 32
  // up.
  virtual bool bHEnregistre(const wchar_t* pszFichier, unsigned long long nOptions) = 0;  // 624
  virtual bool bHRafraichitVue(const wchar_t* pszConnexion, const wchar_t* pszVue, unsigned int nOptions) = 0;  // 625
  virtual bool bHSupprimePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pclPlanification) = 0;  // 626
  virtual bool bHModifiePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pclPlanification,
                                      bool bAjoute) = 0;  // 627
  // Three entries, 628 to 630, share this name and are chosen by the pointer's type. An untyped
  // nullptr is therefore ambiguous, and a new planning class would need an overload of its own.
  virtual bool bHExecutePlanification(const wchar_t* pszConnexion, CKLTask* pclTache) = 0;  // 628
  virtual bool bHExecutePlanification(const wchar_t* pszConnexion, COptimisationPlanifiee* pclOptimisation) = 0;  // 629
  virtual bool bHExecutePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pclPlanification) = 0;  // 630
  // One list for the several kinds of planning, chosen by nGenre; the elements of the array have
  // to be interpreted according to the kind requested.
  virtual bool bHListePlanification(IKLTableau** ppiTableau, const wchar_t* pszConnexion, int nGenre) = 0;  // 631
  // Works like bHCheckTrigger, with an untyped array and its count. The result goes to
  // FreeViewCheck and not to FreeTriggerCheck, because the type of the entries is not
  // stTRIGGER_CHECK.
  virtual bool bHCheckView(const wchar_t* pszConnexion, int* pnNombre, void** ppEnregistrements) = 0;  // 632
  virtual void FreeViewCheck(int nNombre, void* pEnregistrements) = 0;  // 633
  virtual bool bHCreateViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, bool bMiseAJour, bool b2) = 0;  // 634
  // Three bools in a row, against two in bHCreateViewServer; they are known by position alone, so
  // a forgotten one is reported but two exchanged ones are not.
  virtual bool bHDropViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, bool b1, bool b2, bool b3) = 0;  // 635
  virtual bool bHInfoViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, wchar_t** ppszTexte, bool* pb) = 0;  // 636
  virtual bool bQBTListeMot(IKLTableau** ppiTableau, const wchar_t* pszFichier, const wchar_t* pszIndex) = 0;  // 637
  // Takes the string by pointer, where bHInfoAnalyse takes a reference. The caller still owns the
  // CXYString that receives the list.
  virtual bool bHListeMotVide(CXYString<wchar_t>* psListe, const wchar_t* pszFichier, const wchar_t* psz1,
                              const wchar_t* psz2, const wchar_t* psz3) = 0;  // 638
  virtual bool bHListeSynonyme(CXYString<wchar_t>* psListe, const wchar_t* pszFichier, const wchar_t* psz1,
                               const wchar_t* psz2, const wchar_t* psz3) = 0;  // 639
  virtual bool bHInfoVue(wchar_t** ppszTexte, const wchar_t* pszConnexion, const wchar_t* pszVue, int nGenre) = 0;  // 640
  // Names the record to modify by its 64-bit number, instead of relying on the record the file
  // stands on.
  virtual bool bHModifieEx(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) = 0;  // 641
  // Like the XML form, gives the text as char and not wchar_t. Unlike it, this one has no options
  // argument.
  virtual bool bHEnregistrementVersJSON(char** ppszJSON, const wchar_t* pszFichier, const wchar_t* pszRubriques) = 0;  // 642
  virtual bool bHExporteJSON(const wchar_t* pszFichier, const wchar_t* pszFichierJSON, const wchar_t* pszRubriques,
                             unsigned int nOptions, IGaugeControl* piJauge) = 0;  // 643
  // Has the attributes between the item list and the options, which bHExporteJSON lacks; the
  // arguments of an export cannot be reused unchanged.
  virtual bool bHImporteJSON(const wchar_t* pszFichier, const wchar_t* pszFichierJSON, const wchar_t* pszRubriques,
                             const wchar_t* pszAttributs, unsigned int nOptions, IGaugeControl* piJauge) = 0;  // 644
  virtual bool bHClusterInfoSynchronisation(wchar_t** ppszTexte, const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                            const wchar_t* pszNoeud) = 0;  // 645
  virtual bool bHClusterInfoErreurSynchronisation(wchar_t** ppszTexte, const wchar_t* pszAdresse,
                                                  const wchar_t* pszMotDePasse, const wchar_t* pszNoeud) = 0;  // 646
  virtual bool bHAjouteEx(const wchar_t* pszFichier, unsigned long long nOptions) = 0;  // 647
  // The end of the machine's use of the context (its analysis closed).
  virtual bool bHTermineContexteVM() = 0;  // 648
  virtual IQBItemData* piGetLastUsedItemData(const wchar_t* pszFichier) = 0;  // 649
  // Sets what piGetLastUsedItemData answers for the file, so code that uses other items in between
  // can read the value first and put it back afterwards.
  virtual bool bSetLastUsedItemData(const wchar_t* pszFichier, IQBItemData* piRubrique) = 0;  // 650
  // Empty body that holds place 651, so that bHDuplicateDatabase stays at 652 and
  // nHGetHashDescription at 653.
  virtual void m1994EmptyMethodQBContextExtended() {}  // 651
  virtual bool bHDuplicateDatabase(const wchar_t* pszConnexion, const wchar_t* pszBase, IGaugeControl* piJauge) = 0;  // 652
  // Last entry of this table: an operation appended after it leaves the numbers 246 to 653 as they
  // are. The hash is the return value itself, so no separate outcome tells a failure from a hash.
  virtual unsigned long long nHGetHashDescription(const wchar_t* pszFichier, unsigned int nOptions) = 0;  // 653

 protected:
  // Protected and not virtual: code holding an IQBContextExtended* cannot delete it, and the life
  // of the context is ended by its reference count instead (nExternalReleaseIVM). Making the
  // destructor virtual in this interface would also add to the table that callers bind by
  // position.
  ~IQBContextExtended() = default;
};

}  // namespace vj

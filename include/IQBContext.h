// IQBContext: the engine context interface, through which the machine, the
// SQL library and the Java bridge reach one engine context (CContext in the
// engine): one operation per database function of the language, bound by
// position. The first six operations are those of every versioned
// interface (IStdVersion); IQBContextExtended goes on from operation 246.
// The number after each operation is its place in the table: never reorder,
// never remove (a withdrawn operation becomes a reserved one, which does
// nothing).
//
// Answers: b operations are false on failure with the engine context's
// current error (pclGetError) filled; its level tells warnings and "nothing
// found" (below 3) from errors. Names: a null or empty file name means the
// last file used, "*" every file. Texts the engine allocates (wchar_t**
// outputs) are freed with FreeMemory. An operation whose function is not
// built yet fails with 72326.
#pragma once

#include "include/IStdVersion.h"

namespace vj {

// Forward declarations are enough here because the types used below (CAny, IGaugeControl) appear
// only behind pointers. A parameter taken by value or an inline body that used one of them would
// need the full definition.
class CAny;
class CKLMemoImage;
class CXError;
class IGaugeControl;
class IKLLibrary;
class IKLVariable;
class IQBDataSourceDescription;
class IQBItemDescription;
class IQBLinkDescription;

// Calls are bound by slot, so a caller built against this table finds an operation by its position
// and not by its name. The base class fills slots 0 to 5, which is why the numbering starts at 6.
// One operation added in the middle, or one virtual added to IStdVersion, would send each later
// call to the neighbouring function with arguments of another shape. The implementing class must
// define every operation marked "= 0"; the reserved ones have a body and can be left alone.
class IQBContext : public IStdVersion {
 public:
  // Gives back a reference taken with ExternalAddRef, which stands far away at 151 because the
  // table order is fixed. The destructor is protected, so a holder lets go of the context through
  // this kind of call and not with delete.
  virtual int nExternalRelease() = 0;  // 6
  // The structure is const here, so the data goes from the caller's structure to the engine; the
  // next operation takes it non-const and fills it. In both the pointer is untyped and nTaille is
  // the only thing that describes the block, so it has to be the size of the structure really
  // passed.
  virtual bool bUpdateRecordToVJQB(const wchar_t* pszFichier, const void* pStructure, unsigned int nTaille) = 0;  // 7
  virtual bool bUpdateRecordFromVJQB(const wchar_t* pszFichier, void* pStructure, unsigned int nTaille) = 0;  // 8
  // The name of the last used file into pszNom (at least 256 characters), empty when none.
  virtual void GetLastUsedTable(wchar_t* pszNom) = 0;  // 9
  // Frees what an operation allocated for the caller (texts, lists).
  virtual void FreeMemory(void* p) = 0;  // 10
  // A reserved slot: it has an empty body instead of "= 0", so it keeps its place in the table and
  // implementers need not override it. The number in the name is not the slot, as m46 stands at
  // 11; the trailing comment gives the slot.
  virtual void m46EmptyMethodQBContext() {}  // 11
  // The data is an untyped block, so its length travels apart from it. Contents with zeros inside
  // are possible, and nTaille must not be worked out as if the block were a text.
  virtual bool bSetMemoData(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pDonnees,
                            unsigned int nTaille) = 0;  // 12
  // Unlike bSetMemoData, the caller passes no buffer: it receives an address in *ppDonnees and a
  // length in *pnTaille, and needs both to read the block. The const means that the block is not
  // to be written through that pointer.
  virtual bool bGetMemoData(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void** ppDonnees,
                            unsigned int* pnTaille) = 0;  // 13
  // Whether the context error holds an error.
  virtual bool bError() = 0;  // 14
  // Takes the same file and item pair as bHDesactiveFiltre (40). The bounds or the condition of a
  // filter are given elsewhere, through bHFiltre (59) and bHFiltreCondition (60).
  virtual bool bHActiveFiltre(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 15
  virtual bool bHAjoute(const wchar_t* pszFichier, unsigned int nOptions) = 0;  // 16
  // An alias is made from a file name and an alias name, but bHAnnuleAlias takes the alias name
  // alone, so the caller has to keep that name to cancel it.
  virtual bool bHAlias(const wchar_t* pszFichier, const wchar_t* pszAlias, const wchar_t* pszTexte) = 0;  // 17
  virtual bool bHAnnuleAlias(const wchar_t* pszAlias) = 0;  // 18
  virtual bool bHAnnuleDeclaration(const wchar_t* pszFichier) = 0;  // 19
  virtual bool bHAnnuleRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 20
  virtual bool bHAttacheMemo(const wchar_t* pszFichier, const wchar_t* pszRubrique, const wchar_t* pszChemin,
                             int nTypeMemo, const wchar_t* pszInfo) = 0;  // 21
  // The count is 64 bits wide, like the record numbers of this interface. bHRecule (113) has the
  // same parameter list, so one put in place of the other compiles without a word and moves the
  // other way.
  virtual bool bHAvance(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long llNombre,
                        unsigned int nOptions) = 0;  // 22
  // The lock takes a mode but the matching release, bHDebloqueFichier (37), takes just the file.
  // The record lock below and bHDebloqueNumEnr (38) are paired the same way, with the record
  // number repeated at the release.
  virtual bool bHBloqueFichier(const wchar_t* pszFichier, unsigned int nMode) = 0;  // 23
  virtual bool bHBloqueNumEnr(const wchar_t* pszFichier, long long llNumero, unsigned int nMode) = 0;  // 24
  virtual bool bHChangeCle(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) = 0;  // 25
  virtual bool bHChangeNom(const wchar_t* pszFichier, const wchar_t* pszNom) = 0;  // 26
  virtual bool bHChangeRep(const wchar_t* pszFichier, const wchar_t* pszRepertoire) = 0;  // 27
  // Has exactly the parameters of bHExecuteRequeteSQL (74): query name, connection, mode, then the
  // SQL text. The SQL text comes last and the query name first, and both are plain texts, so the
  // compiler does not notice when they are swapped.
  virtual bool bHPrepareRequeteSQL(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode,
                                   const wchar_t* pszSQL) = 0;  // 28
  // The components follow the item name; their count is given by the key.
  virtual bool bHConstruitValCle(CAny* pclCle, const wchar_t* pszFichier, const wchar_t* pszRubrique, ...) = 0;  // 29
  // Records copied between files: the current record of b into a (options: kCOPIE_ENREG and the copy's bits).
  virtual bool bHCopieEnreg(const wchar_t* pszA, const wchar_t* pszB, void* pReserve1, void* pReserve2,
                            int nOptions) = 0;  // 30
  // First of a family with the same two leading parameters, file then password: 31, 32, 222, 232
  // and 233. The variants add options, and the two JNL ones insert two journal names before the
  // options.
  virtual bool bHCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) = 0;  // 31
  virtual bool bHCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) = 0;  // 32
  virtual bool bHCreeStructureExterne(const wchar_t* pszFichierCible, const wchar_t* pszAnalyse,
                                      const wchar_t* pszMotDePasse, int nLangage, unsigned int nOptions) = 0;  // 33
  // The view is known by the name the caller gives in pszVue. bHCreeVue_55 (145) has no such name
  // and hands back a number in *pnVue instead, so the two kinds of handle do not fit each other's
  // operations.
  virtual bool bHCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                         const wchar_t* pszTri, const wchar_t* pszCondition, int nMode, unsigned int nOptions) = 0;  // 34
  virtual bool bHDeclare(const wchar_t* pszFichier, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                         const wchar_t* pszNouveauNom) = 0;  // 35
  virtual bool bHDeclareExterne(const wchar_t* pszFichierExterne, const wchar_t* pszNomLogique,
                                const wchar_t* pszConnexion) = 0;  // 36
  virtual bool bHDebloqueFichier(const wchar_t* pszFichier) = 0;  // 37
  virtual bool bHDebloqueNumEnr(const wchar_t* pszFichier, long long llNumero) = 0;  // 38
  virtual bool bHDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) = 0;  // 39
  virtual bool bHDesactiveFiltre(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 40
  virtual bool bHDetruitVue(const wchar_t* pszVue) = 0;  // 41
  virtual bool bHEcrit(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) = 0;  // 42
  virtual bool bHEffaceVue(const wchar_t* pszVue) = 0;  // 43
  virtual bool bHEffaceVueIndex(const wchar_t* pszVue) = 0;  // 44
  // The answer is in *pbEnDehors, and the return value says only whether the question could be
  // answered. Test the return first: true with *pbEnDehors false means "not outside", while a
  // false return leaves the error to be read and says nothing about the position.
  virtual bool bHEnDehors(bool* pbEnDehors, const wchar_t* pszFichier) = 0;  // 45
  // The number of the error the navigation (2000 to 2005) selects.
  virtual bool bHErreur(int* pnErreur, int nNavigation) = 0;  // 46
  // This question and the similar ones at 48, 50, 51, 142 and 143 take no file name. The return
  // value is the success of the call and *pb is the answer, so writing "if (bHErreurBlocage(&b))"
  // without looking at b tests the wrong thing.
  virtual bool bHErreurBlocage(bool* pb) = 0;  // 47
  virtual bool bHErreurDoublon(bool* pb) = 0;  // 48
  // A text of information on the current error (kinds 1070 to 1094; kINFO_ERREUR), allocated by the engine.
  virtual bool bHErreurInfo(wchar_t** ppszTexte, int nInfo) = 0;  // 49
  virtual bool bHErreurIntegrite(bool* pb) = 0;  // 50
  virtual bool bHErreurMotDePasse(bool* pb) = 0;  // 51
  // Sets a state and gives the former one back in *pbPrecedent, so a caller can change it for a
  // while and put it back afterwards. The same pattern serves bHGereDoublon, bHGereIntegrite and
  // bHGereJournal.
  virtual bool bEspaceSignificatif(bool* pbPrecedent, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                   int nSignificatif) = 0;  // 52
  virtual bool bHEtat(int* peEtat, const wchar_t* pszFichier, long long llNumero) = 0;  // 53
  virtual bool bHExecuteVue(const wchar_t* pszVue, const wchar_t* pszCondition) = 0;  // 54
  virtual bool bHExporteXML(const wchar_t* pszFichier, const wchar_t* pszFichierXML, const wchar_t* pszRubriques,
                            unsigned int nOptions, IGaugeControl* piJauge) = 0;  // 55
  virtual bool bHExtraitMemo(const wchar_t* pszFichier, const wchar_t* pszRubrique, const wchar_t* pszChemin) = 0;  // 56
  virtual bool bHFerme(const wchar_t* pszFichier) = 0;  // 57
  virtual bool bHFermeAnalyse() = 0;  // 58
  // The bounds are untyped values, each with its own size, so each size must match the value at
  // its pointer; the two may differ, as for texts of 3 and 10 characters. The text given back in
  // *ppszRubrique belongs to the engine's allocator and goes to FreeMemory, not to delete or free.
  virtual bool bHFiltre(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pMin,
                        int nTailleMin, const void* pMax, int nTailleMax, const wchar_t* pszCondition) = 0;  // 59
  virtual bool bHFiltreCondition(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszCondition) = 0;  // 60
  // The answer is a signed char and not a bool as in the other questions. A caller must provide a
  // variable of that type, since the address of a bool does not convert to it.
  virtual bool bHFichierExiste(const wchar_t* pszFichier, signed char* pbExiste) = 0;  // 61
  // Here the text goes into the caller's own buffer of nCapacite, so it must not be given to
  // FreeMemory. The operations with a wchar_t** output work the other way round.
  virtual bool bHFichierPosition(wchar_t* pszNom, int nCapacite, int nPosition) = 0;  // 62
  virtual bool bHFusionneVue(const wchar_t* pszVue, const wchar_t* pszVue1, const wchar_t* pszVue2, int nOperation,
                             const wchar_t* pszRubrique1, const wchar_t* pszRubrique2, int nMode,
                             unsigned int nOptions) = 0;  // 63
  virtual bool bHGereDoublon(bool* pbPrecedent, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nActive) = 0;  // 64
  virtual bool bHGereIntegrite(bool* pbPrecedent, const wchar_t* pszLiaison, const wchar_t* pszNom, int nContraintes,
                               int nActive) = 0;  // 65
  virtual bool bHGereJournal(bool* pbPrecedent, int nMode, const wchar_t* pszFichier) = 0;  // 66
  // The former mode comes back as an int, where the neighbouring bHGere operations give a bool,
  // because the setting here is a mode and not an on/off state.
  virtual bool bHGereMemo(int* pnPrecedent, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nMode) = 0;  // 67
  virtual bool bHGereREP(bool* pbResultat, bool bActive, const wchar_t* pszTexte, void* pReserve) = 0;  // 68
  virtual void m168EmptyMethodQBContext() {}  // 69
  // The texts come in the order file, text file, items, separators. bHImporteXML (195) has the
  // same shape, but its fourth text holds attributes instead of separators.
  virtual bool bHImporteTexte(const wchar_t* pszFichier, const wchar_t* pszFichierTexte, const wchar_t* pszRubriques,
                              const wchar_t* pszSeparateurs, unsigned int nOptions, IGaugeControl* piJauge) = 0;  // 70
  virtual bool bHInfoGene(const wchar_t* pszFichier) = 0;  // 71
  virtual bool bHInfoIndex(const wchar_t* pszFichierTexte, const wchar_t* pszFichier) = 0;  // 72
  virtual bool bHInfoMemo(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 73
  virtual bool bHExecuteRequeteSQL(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode,
                                   const wchar_t* pszSQL) = 0;  // 74
  virtual bool bHInfoRubrique(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 75
  // Differs from the operation above only in the type of the last argument. A literal 0 picks this
  // one, because it is an exact match for int, while nullptr picks the one that takes a name. Code
  // that means "no item name" must therefore pass nullptr or a typed null pointer.
  virtual bool bHInfoRubrique(wchar_t** ppszTexte, const wchar_t* pszFichier, int nRubrique) = 0;  // 76
  virtual bool bHLibere(const wchar_t* pszFichier) = 0;  // 77
  // Ends the use of a number obtained from bHSauvePosition (119) without going back to that
  // position.
  virtual bool bHLiberePosition(int nPosition) = 0;  // 78
  virtual bool bHListeAnalyse(wchar_t** ppszListe, const wchar_t* pszRepertoire, const wchar_t* pszSeparateur) = 0;  // 79
  // Works on a file of the context. The overload below also names an analysis and its password;
  // the number of arguments tells the two apart.
  virtual bool bHListeCle(wchar_t** ppszListe, const wchar_t* pszFichier, unsigned int nOptions) = 0;  // 80
  virtual bool bHListeCle(wchar_t** ppszListe, const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                          const wchar_t* pszMotDePasse, unsigned int nOptions) = 0;  // 81
  // The debugger's list of files (kLISTE_FICHIER_DEBOGUEUR).
  virtual bool bHListeFichier(wchar_t** ppszListe, int nOptions) = 0;  // 82
  virtual bool bHListeFichier(wchar_t** ppszListe, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                              unsigned int nOptions) = 0;  // 83
  virtual bool bHListeLiaison(wchar_t** ppszListe, const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                              const wchar_t* pszMotDePasse, unsigned int nOptions) = 0;  // 84
  virtual bool bHListeREP(wchar_t** ppszListe, const wchar_t* pszSource, const wchar_t* pszFiltreNom,
                          const wchar_t* pszFiltreFichier, unsigned int nMode) = 0;  // 85
  // The items of a file (kLISTE_RUBRIQUE_MAPPING, kLISTE_RUBRIQUE_DEBOGUEUR).
  virtual bool bHListeRubrique(wchar_t** ppszListe, const wchar_t* pszFichier, int nOptions) = 0;  // 86
  virtual bool bHListeRubrique(wchar_t** ppszListe, const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                               const wchar_t* pszMotDePasse, unsigned int nOptions) = 0;  // 87
  // The two reserved texts keep the parameter list in shape. They must still be passed, or the
  // options would land in the wrong place.
  virtual bool bHListeTrigger(wchar_t** ppszListe, const wchar_t* pszFichiers, const wchar_t* pszReserve1,
                              const wchar_t* pszReserve2, unsigned int nOptions) = 0;  // 88
  // Reads by record number, while the next operations move through an item. bHLitDernier,
  // bHLitPrecedent, bHLitPremier and bHLitSuivant (90, 91, 92, 95) have twins without "Lit" (39,
  // 107, 108, 127) with the same parameters, so the compiler cannot catch a mix-up between the
  // families.
  virtual bool bHLit(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) = 0;  // 89
  virtual bool bHLitDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) = 0;  // 90
  virtual bool bHLitPrecedent(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) = 0;  // 91
  virtual bool bHLitPremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) = 0;  // 92
  // pValeur is the searched value as raw memory and nTaille its size. Nothing in the call tells
  // its type, so it has to be prepared in the form the item's values have.
  virtual bool bHLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                     int nTaille, unsigned int nOptions) = 0;  // 93
  virtual bool bHLitRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                     int nTaille, unsigned int nOptions) = 0;  // 94
  virtual bool bHLitSuivant(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) = 0;  // 95
  // Modes kMODE_MONO or kMODE_MULTI, lock method kMETHODE_BLOCAGE or the next; *pnPrecedent the previous mode.
  virtual bool bHMode(int* pnPrecedent, const wchar_t* pszFichier, int nMode, int nMethode) = 0;  // 96
  virtual bool bHModifie(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) = 0;  // 97
  // The count comes out in 64 bits: an int variable cannot receive it, and copying it to one loses
  // the upper part beyond 2147483647.
  virtual bool bHNbEnr(long long* pllNombre, const wchar_t* pszFichier, unsigned int nOptions) = 0;  // 98
  // The current record number, out and found states of a file (null: the last file used).
  virtual bool bHNumEnr(long long* pnNumero, const wchar_t* pszFichier) = 0;  // 99
  virtual bool bHNumEnrPosition(long long* pllNumero, int nPosition) = 0;  // 100
  // Opens a file, a group or "*" (access 1 to 3).
  virtual bool bHOuvre(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, int nAcces) = 0;  // 101
  // The analysis (schema) of the context opened, with its password (null: none).
  virtual bool bHOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse) = 0;  // 102
  // The password of a data file (null: the password of every file opened from now on).
  virtual bool bHPasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) = 0;  // 103
  // The position is a plain int, and nothing in it records the nPrecision it was asked with. A
  // caller who hands it to bHPositionne (105) has to keep the precision beside it. It is not a
  // saved position number either, such as those of 118 and 119.
  virtual bool bHPositionCourante(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                  int nPrecision) = 0;  // 104
  virtual bool bHPositionne(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nPosition, int nPrecision) = 0;  // 105
  virtual bool bHPoste(int nNumero) = 0;  // 106
  virtual bool bHPrecedent(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) = 0;  // 107
  virtual bool bHPremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) = 0;  // 108
  virtual bool bHRaye(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) = 0;  // 109
  virtual bool bHRAZ(const wchar_t* pszFichier, const wchar_t* pszRubriques) = 0;  // 110
  virtual bool bHRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                  int nTaille, unsigned int nOptions) = 0;  // 111
  virtual bool bHRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                  int nTaille, unsigned int nOptions) = 0;  // 112
  virtual bool bHRecule(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long llNombre,
                        unsigned int nOptions) = 0;  // 113
  // Gives a whole record as one text cut by two separators, one between items and one between the
  // elements of an item. They should differ from each other and not occur in the values, or the
  // text cannot be cut up again without doubt.
  virtual bool bHRecupereEnregistrement(wchar_t** ppszTexte, const wchar_t* pszFichier,
                                        const wchar_t* pszSeparateurRubrique, const wchar_t* pszSeparateurElement) = 0;  // 114
  // Gives one item, chosen by number and not by name, with an element index for items that hold
  // several values. bHVersRubrique (133) takes the same item number, element and separator for the
  // opposite direction.
  virtual bool bHRecupereRubrique(wchar_t** ppszTexte, const wchar_t* pszFichier, unsigned int nRubrique, int nElement,
                                  const wchar_t* pszSeparateur) = 0;  // 115
  // The start and the end are given as texts, and two gauges are taken, one for the records and
  // one for the index. bHReindexe below has only one.
  virtual bool bHRegenereFichier(const wchar_t* pszJournal, const wchar_t* pszMotDePasse, const wchar_t* pszRepertoire,
                                 int nMode, const wchar_t* pszDebut, const wchar_t* pszFin, IGaugeControl* piJaugeEnreg,
                                 IGaugeControl* piJaugeIndex) = 0;  // 116
  virtual bool bHReindexe(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nMode,
                          IGaugeControl* piJauge) = 0;  // 117
  // Restores a saved position (kRETOUR_POSITION keeps it).
  virtual bool bHRetourPosition(int nPosition, int nOptions) = 0;  // 118
  // Gives in *pnPosition a number that stands for the saved position. The usual path is to save
  // (119), move about in the file, then go back with bHRetourPosition (118) or drop the number
  // with bHLiberePosition (78). bHNumEnrPosition (100) asks for the record number behind it.
  virtual bool bHSauvePosition(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 119
  // Has no output parameter: true says that the calculation was done, not what it found. The
  // statistics that hand back a value are the next ones, 121 to 125.
  virtual bool bHStatCalcule(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nMode) = 0;  // 120
  virtual bool bHStatDate(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 121
  virtual bool bHStatHeure(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 122
  virtual bool bHStatNbDoublon(long long* pllNombre, const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 123
  virtual bool bHStatNbEnr(long long* pllNombre, const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 124
  // The interval is given as in bHFiltre: two untyped bounds, each followed by its own size.
  virtual bool bHStatNbEnrIntervalle(long long* pllNombre, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                     const void* pMin, int nTailleMin, const void* pMax, int nTailleMax) = 0;  // 125
  // Records pszSubstitut as the directory used instead of pszRepertoire (empty: cancels).
  virtual bool bHSubstRep(const wchar_t* pszRepertoire, const wchar_t* pszSubstitut) = 0;  // 126
  virtual bool bHSuivant(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) = 0;  // 127
  virtual bool bHSupprime(const wchar_t* pszFichier, long long llNumero) = 0;  // 128
  virtual bool bHTrieVue(const wchar_t* pszVue, const wchar_t* pszTri) = 0;  // 129
  // A search that finds nothing is not the same as a search that failed. The found state is in
  // *pbTrouve, and the return value tells whether that state could be obtained.
  virtual bool bHTrouve(bool* pbTrouve, const wchar_t* pszFichier) = 0;  // 130
  // The verdict of the check is in *pnResultat. A true return means that the check ran, so it must
  // not be taken as "the index is good".
  virtual bool bHVerifieIndex(int* pnResultat, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                              IGaugeControl* piJauge) = 0;  // 131
  virtual bool bHVersion(int* pnVersion, const wchar_t* pszFichier) = 0;  // 132
  virtual bool bHVersRubrique(const wchar_t* pszFichier, unsigned int nRubrique, int nElement,
                              const wchar_t* pszSeparateur, const wchar_t* pszTexte) = 0;  // 133
  virtual bool bHVueVersFichier(const wchar_t* pszVue) = 0;  // 134
  // First of the operations ending in _55. Several of them (135, 144, 148, 149) give a numeric
  // code in *pnCode besides the bool, so a caller has two things to look at.
  virtual bool bHCopieEnreg_55(int* pnCode, const wchar_t* pszDestination, const wchar_t* pszSource,
                               bool bIdentifiants) = 0;  // 135
  // Four reserved slots, 136 to 139. Without them bHNbEnr_55 would move from 140 to 136 and each
  // later operation with it.
  virtual void m292EmptyMethodQBContext() {}  // 136
  virtual void m293EmptyMethodQBContext() {}  // 137
  virtual void m294EmptyMethodQBContext() {}  // 138
  virtual void m295EmptyMethodQBContext() {}  // 139
  virtual bool bHNbEnr_55(long long* pllNombre, const wchar_t* pszFichier) = 0;  // 140
  virtual bool bHNbSup_55(long long* pllNombre, const wchar_t* pszFichier) = 0;  // 141
  virtual bool bHDejaBloque(bool* pb) = 0;  // 142
  virtual bool bHDoublon(bool* pb) = 0;  // 143
  virtual bool bHReindexe_55(int* pnCode, const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3,
                             int nMode, IGaugeControl* piJauge) = 0;  // 144
  virtual bool bHCreeVue_55(int* pnVue, const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                            const wchar_t* pszCondition, int nMode, unsigned int nOptions) = 0;  // 145
  virtual bool bHRetourPosition_55(const wchar_t* pszFichier) = 0;  // 146
  // Names the view by a number, of the kind given by bHCreeVue_55 (145) or bHCreeVueDeVue_55
  // (150), while bHTrieVue (129) takes a view name and a text for the sort.
  virtual bool bHTrieVue_55(int nVue, int nNumero, bool bOrdre) = 0;  // 147
  virtual bool bHImporteTexte_55(int* pnCode, const wchar_t* pszFichier, const wchar_t* pszFichierTexte,
                                 const wchar_t* pszRubriques, const wchar_t* pszSeparateurs, unsigned int nOptions,
                                 IGaugeControl* piJauge) = 0;  // 148
  virtual bool bHAlias_55(int* pnCode, const wchar_t* pszFichier, const wchar_t* pszAlias, const wchar_t* pszTexte) = 0;  // 149
  virtual bool bHCreeVueDeVue_55(int* pnVue, int nVue1, int nVue2, unsigned int nOperation,
                                 const wchar_t* pszRubrique) = 0;  // 150
  // Takes a reference; each one must be given back with nExternalRelease (6). It returns nothing,
  // so the count cannot be read here.
  virtual void ExternalAddRef() = 0;  // 151
  virtual bool bHSubstNom(const wchar_t* pszFichier, const wchar_t* pszNom) = 0;  // 152
  virtual bool bHAssigne(const wchar_t* pszFichier, const wchar_t* pszRepertoire) = 0;  // 153
  // The bHConvert operations write into a narrow char buffer whose size is not passed, so the
  // caller must provide enough room. The value is converted to the parameter's type before the
  // call: 300 given here arrives as 44 (300 - 256).
  virtual bool bHConvertC(char* pszTampon, unsigned char c) = 0;  // 154
  virtual bool bHConvertD(char* pszTampon, double d) = 0;  // 155
  virtual bool bHConvertE(char* pszTampon, short n) = 0;  // 156
  virtual bool bHConvertL(char* pszTampon, int n) = 0;  // 157
  // The value is passed by address with no size and no type, as in bHConvertP. The pointer must
  // lead to a complete value in the layout the engine expects, because the compiler accepts any
  // address.
  virtual bool bHConvertM(char* pszTampon, const void* pMonetaire) = 0;  // 158
  virtual bool bHConvertP(char* pszTampon, const void* p8) = 0;  // 159
  virtual bool bHConvertR(char* pszTampon, float f) = 0;  // 160
  // Has the same signature as bHConvertE (156), so the choice between them rests on the name
  // alone. The parameter is a signed short: with 16 bits, 40000 arrives as -25536.
  virtual bool bHConvertU(char* pszTampon, short n) = 0;  // 161
  // Plain char is signed or not depending on the compiler, unlike the unsigned char of bHConvertC.
  // The byte 200 may therefore be seen as -56.
  virtual bool bHConvertV(char* pszTampon, char c) = 0;  // 162
  // From here to 178, the lock choice is in the name (Bloque, SansBloquer) and there is no options
  // parameter. The general forms, such as bHLit (89), carry an nOptions instead.
  virtual bool bHLitBloque(const wchar_t* pszFichier, long long llNumero) = 0;  // 163
  virtual bool bHLitDernierBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 164
  virtual bool bHLitDernierSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 165
  virtual bool bHLitPrecedentBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 166
  virtual bool bHLitPrecedentSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 167
  virtual bool bHLitPremierBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 168
  virtual bool bHLitPremierSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 169
  virtual bool bHLitRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                              int nTaille) = 0;  // 170
  virtual bool bHLitRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                    int nTaille) = 0;  // 171
  virtual bool bHLitRechercheSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                         int nTaille) = 0;  // 172
  virtual bool bHLitSansBloquer(const wchar_t* pszFichier, long long llNumero) = 0;  // 173
  virtual bool bHLitSuivantBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 174
  virtual bool bHLitSuivantSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 175
  virtual bool bHRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille) = 0;  // 176
  virtual bool bHRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                 int nTaille) = 0;  // 177
  virtual bool bHRechercheSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                      int nTaille) = 0;  // 178
  virtual bool bHMigreCleComposeeReliee(const wchar_t* pszFichier, const wchar_t* pszCle, const wchar_t* pszFichierRelie,
                                        const wchar_t* pszNom4, IGaugeControl* piJauge) = 0;  // 179
  // The three operations on triggers, 180, 181 and 196, share the same parameters: files,
  // functions, type. bHGereTrigger (194) names no file and gives back the former setting.
  virtual bool bHActiveTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) = 0;  // 180
  virtual bool bHDetruitTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) = 0;  // 181
  virtual void m414EmptyMethodQBContext() {}  // 182
  virtual bool bHTransactionLibere(const wchar_t* pszFichier) = 0;  // 183
  virtual bool bHGereTransaction(const wchar_t* pszFichier, bool bActive) = 0;  // 184
  // Opens the stretch that bHTransactionFin (186) or bHTransactionAnnule (187) closes. The three
  // differ in their number of texts, so the argument list of one cannot simply be reused for
  // another.
  virtual bool bHTransactionDebut(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3) = 0;  // 185
  virtual bool bHTransactionFin(const wchar_t* pszConnexion) = 0;  // 186
  virtual bool bHTransactionAnnule(const wchar_t* psz1, const wchar_t* psz2) = 0;  // 187
  // Goes with bHFinInterditModif, on the same file name. bHDebutVerrou and bHFinVerrou form a
  // similar pair but take no file, so they bear on the context itself.
  virtual bool bHInterditModif(const wchar_t* pszFichier) = 0;  // 188
  virtual bool bHFinInterditModif(const wchar_t* pszFichier) = 0;  // 189
  virtual bool bHDebutVerrou() = 0;  // 190
  virtual bool bHFinVerrou() = 0;  // 191
  virtual bool bHSecurite(int* pnPrecedent, const wchar_t* pszFichier, int nNiveau) = 0;  // 192
  virtual bool bHAliasExterne(int* pnCode, const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                              const wchar_t* pszMotDePasse, const wchar_t* pszAlias) = 0;  // 193
  virtual bool bHGereTrigger(int* pnPrecedent, int nActive) = 0;  // 194
  virtual bool bHImporteXML(const wchar_t* pszFichier, const wchar_t* pszFichierXML, const wchar_t* pszRubriques,
                            const wchar_t* pszAttributs, unsigned int nOptions, IGaugeControl* piJauge) = 0;  // 195
  virtual bool bHDesactiveTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) = 0;  // 196
  // Two values with near names: nNombre goes in and *pnNombre comes out.
  virtual bool bHNbEssais(int* pnNombre, const wchar_t* pszFichier, int nNombre) = 0;  // 197
  virtual bool bHDeclareExterneOLEDB(const wchar_t* pszTable, const wchar_t* pszNomLogique,
                                     const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                     const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces) = 0;  // 198
  // The extra values come as an array of texts with its count: with nValeurs at 3, tabValeurs[0]
  // to tabValeurs[2] are given. Neither the array nor the texts can be changed through this
  // parameter. Here the provider directly follows the source.
  virtual bool bHConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                          const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces, int nTest,
                          const wchar_t* const* tabValeurs, int nValeurs) = 0;  // 199
  virtual bool bGetPathJnlSave(wchar_t** ppszChemin, const wchar_t* pszFichier) = 0;  // 200
  virtual bool bBackupJnlSave(const wchar_t* pszJournal, const wchar_t* pszRepertoire) = 0;  // 201
  virtual bool bDeleteJnlSave(const wchar_t* pszFichier) = 0;  // 202
  // Eight reserved slots, 203 to 210, which keep bHListeFichierNA at 211.
  virtual void m542EmptyMethodQBContext() {}  // 203
  virtual void m543EmptyMethodQBContext() {}  // 204
  virtual void m544EmptyMethodQBContext() {}  // 205
  virtual void m545EmptyMethodQBContext() {}  // 206
  virtual void m546EmptyMethodQBContext() {}  // 207
  virtual void m547EmptyMethodQBContext() {}  // 208
  virtual void m548EmptyMethodQBContext() {}  // 209
  virtual void m549EmptyMethodQBContext() {}  // 210
  virtual bool bHListeFichierNA(wchar_t** ppszListe, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces,
                                unsigned int nOptions) = 0;  // 211
  virtual void m563EmptyMethodQBContext() {}  // 212
  virtual bool bHOuvreConnexion(const wchar_t* pszConnexion) = 0;  // 213
  virtual bool bHFermeConnexion(const wchar_t* pszConnexion) = 0;  // 214
  // Names the file first and the connection second, while the two operations above take a
  // connection alone.
  virtual bool bHChangeConnexion(const wchar_t* pszFichier, const wchar_t* pszConnexion) = 0;  // 215
  // The database name stands between the source and the provider. bHDeclareExterneOLEDB,
  // bHConnecte and bHListeFichierNA have no such parameter, so a list of arguments copied from one
  // of them would put the provider in the place of the database, and the types would not show it.
  virtual bool bHOuvreNouvelleConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                        const wchar_t* pszMotDePasse, const wchar_t* pszSource, const wchar_t* pszBase,
                                        const wchar_t* pszProvider, int nAcces, const wchar_t* pszInfoEtendue,
                                        unsigned int nOptions) = 0;  // 216
  // One entry point for several actions, chosen by nOperation, on a named connection. The outcome
  // in *pnResultat is separate from the success of the call.
  virtual bool bSQLTransaction(int* pnResultat, int nOperation, const wchar_t* pszConnexion) = 0;  // 217
  // The content of the query or view a written into the file b.
  virtual bool bHVersFichier(const wchar_t* pszA, const wchar_t* pszB) = 0;  // 218
  // Takes the nine parameters of bHOuvreNouvelleConnexion (216) in the same order, so the same
  // values can serve to describe a connection or to open one.
  virtual bool bHDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                 const wchar_t* pszMotDePasse, const wchar_t* pszSource, const wchar_t* pszBase,
                                 const wchar_t* pszProvider, int nAcces, const wchar_t* pszInfoEtendue,
                                 unsigned int nOptions) = 0;  // 219
  virtual bool bHDiagnostiqueConnexion(wchar_t** ppszTexte, const wchar_t* pszConnexion, const wchar_t* pszExtra,
                                       int nMode) = 0;  // 220
  virtual bool bHListeProvider(wchar_t** ppszListe) = 0;  // 221
  virtual bool bHCreationSiInexistantOptimise(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                              unsigned int nOptions) = 0;  // 222
  virtual bool bHOptimise(const wchar_t* pszFichier, const wchar_t* pszRubrique) = 0;  // 223
  // The form of bHSupprime (128) with options. The Ex operations at 227 and 228 likewise add a
  // final nOptions to 170 and 176; the short forms keep their slots for callers bound to them.
  virtual bool bHSupprimeEx(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) = 0;  // 224
  virtual bool bHListeConnexion(wchar_t** ppszListe, unsigned int nOptions) = 0;  // 225
  virtual bool bHChangeRepJournal(const wchar_t* pszRepertoire, unsigned int nOptions) = 0;  // 226
  virtual bool bHLitRechercheEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille,
                                unsigned int nOptions) = 0;  // 227
  virtual bool bHRechercheEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille,
                             unsigned int nOptions) = 0;  // 228
  virtual void m642EmptyMethodQBContext() {}  // 229
  virtual bool bHTransactionInterrompue(const wchar_t* pszFichier) = 0;  // 230
  virtual bool bHPosteTrs(const wchar_t* pszPoste) = 0;  // 231
  // The two journal names sit between the password and the options, the order
  // bHCreationSiInexistantOptimiseJNL below also keeps.
  virtual bool bHCreationJNL(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, const wchar_t* pszJournal1,
                             const wchar_t* pszJournal2, unsigned int nOptions) = 0;  // 232
  virtual bool bHCreationSiInexistantOptimiseJNL(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                                 const wchar_t* pszJournal1, const wchar_t* pszJournal2,
                                                 unsigned int nOptions) = 0;  // 233
  // Applies to one named file and gives two paths, one for the saved data and one for the
  // operations, where bHChangeRepJournal (226) has a single directory and no file.
  virtual bool bHChangeRepJournalEx(const wchar_t* pszFichier, const wchar_t* pszCheminSauvegarde,
                                    const wchar_t* pszCheminOperations, unsigned int nOptions) = 0;  // 234
  // As with bHVerifieIndex (131), the result of the comparison is in *pnResultat and true only
  // says that it took place.
  virtual bool bHVerifieStructure(int* pnResultat, const wchar_t* pszFichier, int nMode) = 0;  // 235
  virtual bool bHJournalInfo(const wchar_t* pszTexte) = 0;  // 236
  // One reference less, given by the Java bridge.
  virtual int Release() = 0;  // 237
  virtual bool bHJournalInfoEx(const wchar_t* pszFichier, const wchar_t* pszTexte) = 0;  // 238
  virtual bool bHJournalRecree(const wchar_t* pszFichier, unsigned int nOptions) = 0;  // 239
  virtual void m695EmptyMethodQBContext() {}  // 240
  // Progress comes out in *pnProgression, and a gauge is taken as well.
  virtual bool bHReindexationEnCours(int* pnProgression, const wchar_t* pszFichier, IGaugeControl* piJauge) = 0;  // 241
  virtual bool bSQLFormatColonneEx(wchar_t** ppszTexte, const wchar_t* pszConnexion, unsigned int nOptions) = 0;  // 242
  virtual bool bHListeParamRequete(wchar_t** ppszListe, const wchar_t* pszRequete, unsigned int nOptions) = 0;  // 243
  // The XML is given as char and not wchar_t, unlike the other text outputs of this interface, so
  // it cannot be handled as a wide text. FreeMemory takes an untyped pointer and so accepts this
  // one too.
  virtual bool bHEnregistrementVersXML(char** ppszXML, const wchar_t* pszFichier, const wchar_t* pszRubriques) = 0;  // 244
  // the components in pclValeur[0..nNombre)
  virtual bool bHConstruitValCle(const CAny* pclValeur, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                 unsigned int nNombre, CAny* pclCle) = 0;  // 245


 protected:
  // Being protected, it makes "delete" on an IQBContext pointer a compile error, which leaves the
  // end of the object to the reference count. It is declared without virtual and takes no slot of
  // its own, so the table of this interface ends at 245 and IQBContextExtended can go on at 246.
  ~IQBContext() = default;
};

}  // namespace vj

// What the test access library (DriverTest.cpp) keeps of what its driver
// object was told, in one place: the library fills it, and the tests of the
// driver registry read it through TEST_pstEtat.
#pragma once

#include "include/IQBForNA.h"

namespace vj {
class INADataSourceDescription;
}

namespace vj::test_driver {

struct STEtatDriverTest {
  int nRefs;
  int nInit;
  int nTerm;
  int nContexteFerme;
  unsigned int nDernierContexte;
  int nLibShop;
  IQBForNA* piQBForNA;
  int nModes;        // access modes told (operation 12)
  int nDernierMode;  // the last one
  int nCopies;       // context copies told (operation 10)
  unsigned int nContexteSource;
  unsigned int nContexteCopie;
  bool bAccesTraduit;        // what the copy answered for data access 1
  unsigned long nAccesCopie;
  // The driver's own operations (lists, formats, links, existence, locks,
  // aliases). Set by the test: the text the lists give (wide, ended by 0),
  // a refusal code (non-zero: every such operation refused with it, its
  // text the last error), what the existence question answers.
  wchar_t szTexte[64];
  int nCodeRefusDriver;
  bool bExiste;
  // Kept by the driver.
  int nListes;                       // operations 14, 23, 27 and 40 run
  int nDerniereOperation;            // the last one's number
  unsigned char byDernieresOptions;  // the last option byte of 14 or 27
  const void* piDerniereConnexion;   // the last connection description given
  int nVerrous;                      // tables and query records locked
  int nAliasCrees;                   // aliases made less cancelled
  // Native queries. Set by the test: the version the driver states (0:
  // the library's own), the operation refused with the driver's error
  // (16, 29 or 33; 0 none), the rows a query gives (nLignes records of
  // nTailleLigne bytes from abyLignes) and their description (null: the
  // statement yields no rows), the best item to browse them on.
  int nVersionDriver;
  int nOperationRefusee;
  INADataSourceDescription* piDescriptionLignes;
  unsigned char abyLignes[256];
  unsigned int nLignes;
  unsigned int nTailleLigne;
  wchar_t szParcours[16];
  // Kept by the driver.
  int nExecutions;                    // operations 16 and 33 run
  int nDerniereExecution;             // the last one's number
  bool bResultatDemande;              // it asked for rows
  unsigned int nDernieresOptionsRequete;
  unsigned int nDernierNumeroRequete; // the call context's native access id
  wchar_t szDernierTexte[64];
  bool bInfoParseur;                  // it had the parser information
  int nParametresDonnes;              // operation 29 run
  const void* piDerniersParametres;   // what it was given
  unsigned int nDerniersDrapeaux;     // the descriptor's parse flags
  const wchar_t* pszDerniereTableControle;  // the descriptor's table name
  // What the parser information of the last query said (its statement
  // text, empty without one; its statement's kind; where a new WHERE goes),
  // read while the driver ran; -1 without information.
  wchar_t szDerniereRequeteInfo[256];
  int eDernierTypeInfo;
  int nDernierNouveauWhereInfo;
  // Prepared statements freed (operation 34): how many, the last one's
  // native number (the call context's native access id), its query name
  // and connection.
  int nPrepareesLiberees;
  unsigned int nDerniereLibereeNumero;
  wchar_t szDerniereLibereeNom[64];
  const void* piDerniereLibereeConnexion;
};

// The tables of the driver keep their records in memory; what the test sets
// and what the tables were told live here.
struct STEtatTableTest {
  // Set by the test.
  unsigned int nVersionTable;  // the interface version of the tables
  int nCodeRefus;              // non-zero: the next write is refused with it
  unsigned int nEtatForce;     // non-zero: every record state answers it
  // Kept by the tables.
  int nAppels;                 // calls with a call context
  int nComptes;                // counts asked
  unsigned int nDernierMasque;
  bool bDerniereExacte;        // the last search's exact flag
  int nRecherches;
  int nMemos;                  // memo values given
  bool bDernierMemoNul;
  unsigned int nDernierMemoTaille;
  int nDeverrouillages;        // record unlocks
  int nTables;                 // tables alive
  // Positions and moves.
  long long nBouge;            // set: what a virtual move answers
  bool bNbEnrParcours;         // set: what "count needs a browse" answers
  unsigned int nDernierGenre;  // the last virtual move's options
  int nComparaisons;
  int nLiberations;            // positions freed
  unsigned int nDerniereLiberee;
  int nSauvegardes;            // positions saved (identifiers from 1)
  int nRetours;                // returns to a position
  unsigned int nDernierRetour;
  int nFermetures;
  int nCachesLiberes;
  int nFiltresActifs;          // activations less deactivations
  int nDehors;                 // out-of-file questions
  int nInterdits;              // no-modification mode on less off
  int nPartages;               // sharing modes set
  bool bDernierPartage;
  unsigned char byDernierNul;  // the first null flag of the last record given
  // Set: the memo every memo read gives (null when nMemoLu is 0), and the
  // null flag of rank nRangNul in the records handed out (0: no value).
  unsigned char abyMemoLu[16];
  unsigned int nMemoLu;
  unsigned int nRangNul;
  bool bRangNul;
  // The last bound filter: its bounds' sizes (-1 open) and flags.
  int nBornes;
  int nTailleMin;
  int nTailleMax;
  bool bMinInclus;
  bool bMaxInclus;
  int nNomsAcces;              // data access names told
  int nDernierModeOuverture;   // the last open or creation code
  unsigned int nDernierAccesNatif;  // the native access id of the last call
  int nClesCalculees;          // key values computed
  int nTamponsCle;             // key buffers of the driver's not yet freed
  int nClesComposees;          // composed key values built
  // Set: a search with a value goes to the first active record whose first
  // bytes are not below it (none: out of the table), found when they equal
  // it; else every search lands on record 1.
  bool bRechercheValeur;
  // The value of the last search (its first 16 bytes) and its size.
  unsigned char abyDerniereRecherche[16];
  unsigned int nDerniereRecherche;
  unsigned int nDernierTypeRecherche;  // its type (0: no value)
  // The last bound filter's bounds: types (0 open) and first 16 bytes, and
  // whether it came with a condition's filter object.
  unsigned int nTypeMin;
  unsigned int nTypeMax;
  unsigned char abyMin[16];
  unsigned char abyMax[16];
  bool bBornesAvecFiltre;
  // Condition filters given, whether the last one came with a filter
  // object, and the text the driver writes back (set by the test).
  int nConditions;
  bool bConditionAvecFiltre;
  wchar_t szTexteCondition[16];
};

}  // namespace vj::test_driver

// CComposanteQuillbase: the engine's language component object (object 60
// of its pQueryProxy, a new one per request), through which the machine
// calls the engine's language functions.
//
// The road of a call: the machine calls the syntax's stub (written from
// db/lang/FonctionsQB7.txt) with the call record, this object and the
// argument block; the stub calls one facade method here; the facade asks
// the machine of the current call for the engine context of the calling
// execution context (IVM::piGetContexteQB with the component's error),
// calls one context operation, and on a false answer hands the context's
// error over (__CoordinateError) before it returns its neutral result
// (false, the pre-set value, the empty text). Without a context the
// machine has already filled the component's error.
//
// The call record and the error are kept per calling thread (CKLLibrary):
// functions that run outside the language's section on several threads
// each see their own call and error.
//
// The language variables of the engine are reached through the object:
// their storage is the engine context's (IQBContextExtended::
// bGetVariableAdresse and EcritVariable), but for variables 79 to 82,
// which are the four texts below.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "include/IQBContextExtended.h"
#include "include/IVM.h"
#include "util/any/CAny.h"
#include "util/strings/STTabAny.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CMoney.h"
#include "include/IJaugeExec.h"
#include "include/IQBDescription.h"
#include "include/STManipAUB.h"
#include "util/module/CKLLibrary.h"
#include "util/strings/CXYString.h"

namespace vj {

class CAny;

class IJaugeExec;

class IKLTableau;

class CMatViewPlanificationDINO;

class COptimisationPlanifiee;

class CBackupDesc;

class CFTDesc;
class CKLRecord;
class CKLRecordItem;
class CKLRSConfig;
class CKLTask;

class CComposanteQuillbase : public CKLLibrary {
 public:
  CComposanteQuillbase();
  ~CComposanteQuillbase() override;

  // The four texts of the component that the engine context's variables 79
  // to 82 address (n from 0 to 3).
  static constexpr int kNB_TEXTES_VARIABLES = 4;
  CXYString<wchar_t>& sGetTexteVariable(int n) { return m_tabTextesVariables[n]; }

  // ---- the component's end and its variables
  // Every engine context that this component serves loses it (its error
  // cleared first).
  void TermKLL() override;
  // The storage of variable n of the calling context; null without a
  // context or for an unknown number (its error handed over).
  void* pGetVariableAdresse(int nVariable) override;
  // The calling context applies the rules of a written variable n.
  void EcritVariable(int nVariable, int nSecond) override;

  // ---- the call path
  // The engine context of the current call; null when the machine gives
  // none (its error is then the component's).
  IQBContextExtended* piGetContexte();
  // Copies the context's error into the component's when its level is not
  // 1, and gives the context's error the function name and syntax that the
  // component's now holds.
  void __CoordinateError();

  // ---- reading, browsing and searching records (db/lang/FacadeLecture.cpp)
  // file null: the access used last; key null: its current order; options
  // 0x80: none given.
  bool HLitPremier(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions);
  bool HLitPremier(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HLitPremier(const wchar_t* pszFichier, unsigned long long nOptions);
  bool HLitPremier(const wchar_t* pszFichier);
  bool HLitPremier();
  bool HLitDernier(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions);
  bool HLitDernier(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HLitDernier(const wchar_t* pszFichier, unsigned long long nOptions);
  bool HLitDernier(const wchar_t* pszFichier);
  bool HLitDernier();
  bool HLitSuivant(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions);
  bool HLitSuivant(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HLitSuivant(const wchar_t* pszFichier, unsigned long long nOptions);
  bool HLitSuivant(const wchar_t* pszFichier);
  bool HLitSuivant();
  bool HLitPrecedent(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions);
  bool HLitPrecedent(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HLitPrecedent(const wchar_t* pszFichier, unsigned long long nOptions);
  bool HLitPrecedent(const wchar_t* pszFichier);
  bool HLitPrecedent();
  bool HPremier(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions);
  bool HPremier(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HPremier(const wchar_t* pszFichier, unsigned long long nOptions);
  bool HPremier(const wchar_t* pszFichier);
  bool HPremier();
  bool HDernier(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions);
  bool HDernier(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HDernier(const wchar_t* pszFichier, unsigned long long nOptions);
  bool HDernier(const wchar_t* pszFichier);
  bool HDernier();
  bool HSuivant(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions);
  bool HSuivant(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HSuivant(const wchar_t* pszFichier, unsigned long long nOptions);
  bool HSuivant(const wchar_t* pszFichier);
  bool HSuivant();
  bool HPrecedent(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions);
  bool HPrecedent(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HPrecedent(const wchar_t* pszFichier, unsigned long long nOptions);
  bool HPrecedent(const wchar_t* pszFichier);
  bool HPrecedent();
  // count 1 when omitted.
  bool HAvance(const wchar_t* pszFichier, const wchar_t* pszCle, long long llNombre, unsigned long long nOptions);
  bool HAvance(const wchar_t* pszFichier, const wchar_t* pszCle, long long llNombre);
  bool HAvance(const wchar_t* pszFichier, long long llNombre, unsigned long long nOptions);
  bool HAvance(const wchar_t* pszFichier, long long llNombre);
  bool HAvance(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HAvance(const wchar_t* pszFichier);
  bool HAvance();
  bool HRecule(const wchar_t* pszFichier, const wchar_t* pszCle, long long llNombre, unsigned long long nOptions);
  bool HRecule(const wchar_t* pszFichier, const wchar_t* pszCle, long long llNombre);
  bool HRecule(const wchar_t* pszFichier, long long llNombre, unsigned long long nOptions);
  bool HRecule(const wchar_t* pszFichier, long long llNombre);
  bool HRecule(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HRecule(const wchar_t* pszFichier);
  bool HRecule();
  bool HLitPremierBloque(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HLitPremierSansBloquer(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HLitDernierBloque(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HLitDernierSansBloquer(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HLitSuivantBloque(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HLitSuivantSansBloquer(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HLitPrecedentBloque(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HLitPrecedentSansBloquer(const wchar_t* pszFichier, const wchar_t* pszCle);
  // record 0: the current one.
  bool HLit(const wchar_t* pszFichier, long long llNumero, unsigned long long nOptions);
  bool HLit(const wchar_t* pszFichier, long long llNumero);
  bool HLit(const wchar_t* pszFichier);
  bool HLit();
  bool HLitBloque(const wchar_t* pszFichier, long long llNumero);
  bool HLitSansBloquer(const wchar_t* pszFichier, long long llNumero);
  // The composite forms build the key value from the components first.
  bool HLitRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur,
                            unsigned long long nOptions);
  bool HLitRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs,
                            unsigned long long nOptions);
  bool HLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur,
                            unsigned long long nOptions);
  bool HLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur);
  bool HLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs,
                            unsigned long long nOptions);
  bool HLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs);
  bool HRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur,
                         unsigned long long nOptions);
  bool HRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur);
  bool HRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs,
                         unsigned long long nOptions);
  bool HRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs);
  bool HRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur,
                         unsigned long long nOptions);
  bool HRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur);
  bool HRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs,
                         unsigned long long nOptions);
  bool HRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs);
  bool HLitRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur,
                     unsigned long long nOptions);
  bool HLitRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur);
  bool HLitRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs,
                     unsigned long long nOptions);
  bool HLitRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs);
  bool HRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur,
                  unsigned long long nOptions);
  bool HRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur);
  bool HRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs, unsigned long long nOptions);
  bool HRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs);
  bool HLitRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur);
  bool HLitRechercheSansBloquer(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur);
  // The search that locks without reading: no function of the language's
  // table calls it (every identifier is taken); C++ callers reach it here.
  bool HRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur);
  // Positions: precision 1041 when omitted; a saved position's options 4.
  bool HPositionne(const wchar_t* pszFichier, const wchar_t* pszCle, int nPosition, int nPrecision);
  bool HPositionne(const wchar_t* pszFichier, const wchar_t* pszCle, int nPosition);
  bool HPositionne(const wchar_t* pszFichier, int nPosition, int nPrecision);
  bool HPositionne(const wchar_t* pszFichier, int nPosition);
  int HPositionCourante(const wchar_t* pszFichier, const wchar_t* pszCle, int nPrecision);
  int HPositionCourante(const wchar_t* pszFichier, const wchar_t* pszCle);
  int HPositionCourante(const wchar_t* pszFichier, int nPrecision);
  int HPositionCourante(const wchar_t* pszFichier);
  int HPositionCourante();
  int HSauvePosition(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions);
  int HSauvePosition(const wchar_t* pszFichier, unsigned long long nOptions);
  int HSauvePosition(const wchar_t* pszFichier, const wchar_t* pszCle);
  int HSauvePosition(const wchar_t* pszFichier);
  int HSauvePosition();
  bool HRetourPosition(int nPosition, int nOptions);
  bool HRetourPosition(int nPosition);
  bool HRetourPosition(const wchar_t* pszFichier);
  bool HRetourPosition();
  bool HLiberePosition(int nPosition);
  // State of the cursor, counts, record state.
  bool HTrouve(const wchar_t* pszFichier);
  bool HTrouve();
  bool HEnDehors(const wchar_t* pszFichier);
  bool HEnDehors();
  long long HNumEnr(const wchar_t* pszFichier);
  long long HNumEnr();
  long long HNbEnr(const wchar_t* pszFichier, unsigned long long nOptions);
  long long HNbEnr(const wchar_t* pszFichier);
  long long HNbEnr();
  long long HNbEnr_55(const wchar_t* pszFichier);
  long long HNbEnr_55();
  long long HNbSup_55(const wchar_t* pszFichier);
  long long HNbSup_55();
  int HEtat(const wchar_t* pszFichier, long long llNumero);
  int HEtat(const wchar_t* pszFichier);
  int HEtat();

  // ---- files (db/lang/FacadeFichiers.cpp)
  // The password of a file (none: null).
  bool HPasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse);
  bool HPasse(const wchar_t* pszFichier);
  // Opening, closing, creating and naming files, the analysis, directories
  // and locations: omitted names null, access 2, creation options 0; the
  // key of HOptimise "*".
  bool HOuvre(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, int nAcces);
  bool HOuvre(const wchar_t* pszFichier, int nAcces);
  bool HOuvre(const wchar_t* pszFichier, const wchar_t* pszMotDePasse);
  bool HOuvre(const wchar_t* pszFichier);
  bool HOuvre();
  bool HFerme(const wchar_t* pszFichier);
  bool HFerme();
  bool HOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse);
  bool HOuvreAnalyse(const wchar_t* pszAnalyse);
  bool HFermeAnalyse();
  bool HCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse);
  bool HCreation(const wchar_t* pszFichier);
  bool HCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, int nOptions);
  bool HCreation(const wchar_t* pszFichier, int nOptions);
  bool HCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, const wchar_t* pszJournal1,
                 const wchar_t* pszJournal2, int nOptions);
  bool HCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, const wchar_t* pszJournal1, int nOptions);
  bool HCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, const wchar_t* pszJournal1,
                 const wchar_t* pszJournal2);
  bool HCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, const wchar_t* pszJournal1);
  bool HCreationSiInexistant();
  bool HCreationSiInexistant(const wchar_t* pszFichier);
  bool HCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse);
  bool HCreationSiInexistant(const wchar_t* pszFichier, int nOptions);
  bool HCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, int nOptions);
  bool HCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, const wchar_t* pszJournal1);
  bool HCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, const wchar_t* pszJournal1,
                             int nOptions);
  bool HCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, const wchar_t* pszJournal1,
                             const wchar_t* pszJournal2);
  bool HCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, const wchar_t* pszJournal1,
                             const wchar_t* pszJournal2, int nOptions);
  // Pre-set false; with two names a file on the disk of a server connection.
  bool HFichierExiste(const wchar_t* pszConnexion, const wchar_t* pszFichier);
  bool HFichierExiste(const wchar_t* pszFichier);
  bool HFichierExiste();
  bool HChangeNom(const wchar_t* pszFichier, const wchar_t* pszNom);
  bool HSubstNom(const wchar_t* pszFichier, const wchar_t* pszNom);
  bool HChangeRep(const wchar_t* pszFichier, const wchar_t* pszRepertoire);
  bool HAssigne(const wchar_t* pszFichier, const wchar_t* pszRepertoire);
  bool HSubstRep(const wchar_t* pszNom1, const wchar_t* pszNom2);
  // The values after the file and the mode are read from the machine.
  bool HChangeLocalisation(const wchar_t* pszFichier, int nMode);
  // Pre-set true.
  bool HGereREP(int nActive, const wchar_t* pszNom1, const wchar_t* pszNom2);
  bool HGereREP(int nActive, const wchar_t* pszNom1);
  bool HGereREP(int nActive);
  bool HForceEcriture(const wchar_t* pszFichier);
  bool HForceEcriture();
  bool HOptimise(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HOptimise(const wchar_t* pszFichier);
  bool HOptimise();
  bool HVersFichier(const wchar_t* pszNom1, const wchar_t* pszNom2);
  // Declarations and aliases: mode 2 and access 3 when omitted; the old
  // forms answer their result code (pre-set 7, 7 and 5). An argument given
  // as the language's null value reaches the engine as null.
  bool HDeclare(const wchar_t* pszNom1, const wchar_t* pszNom2);
  bool HDeclare(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3);
  bool HDeclare(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3, const wchar_t* pszNom4);
  bool HDeclare(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3, const wchar_t* pszNom4,
                int nMode);
  bool HDeclareExterne(const wchar_t* pszExterne, const wchar_t* pszLogique);
  bool HDeclareExterne(const wchar_t* pszExterne, const wchar_t* pszLogique, const wchar_t* pszNom3);
  bool HDeclareExterne(const wchar_t* pszTable, const wchar_t* pszLogique, const wchar_t* pszUtilisateur,
                       const wchar_t* pszMotDePasse, const wchar_t* pszSource, const wchar_t* pszProvider);
  bool HDeclareExterne(const wchar_t* pszTable, const wchar_t* pszLogique, const wchar_t* pszUtilisateur,
                       const wchar_t* pszMotDePasse, const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces);
  bool HAnnuleDeclaration(const wchar_t* pszFichier);
  bool HAnnuleDeclaration();
  bool HAlias(const wchar_t* pszFichier, const wchar_t* pszAlias);
  bool HAlias(const wchar_t* pszFichier);
  int HAlias_55(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3);
  int HAlias_55(const wchar_t* pszNom1, const wchar_t* pszNom2);
  int HAlias_55(const wchar_t* pszNom1);
  bool HAnnuleAlias(const wchar_t* pszAlias);
  int HAliasExterne(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3, const wchar_t* pszNom4);
  int HAliasExterne(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3);
  int HAliasExterne(const wchar_t* pszNom1, const wchar_t* pszNom2);

  // ---- writing and locking records (db/lang/FacadeEcriture.cpp)
  // file null: the access used last; record 0: the current one; options
  // 0x80: none given (HModifie_55: always 0x440; HCopieEnreg between files:
  // 0x1000). The old copy answers its result code (pre-set 7).
  bool HAjoute(const wchar_t* pszFichier, unsigned long long nOptions);
  bool HAjoute(const wchar_t* pszFichier);
  bool HAjoute();
  // The Record's values added to the file (the record's own class).
  bool HAjoute(const wchar_t* pszFichier, CKLRecord* pclEnregistrement, unsigned long long nOptions);
  bool HModifie(const wchar_t* pszFichier, long long llNumero, unsigned long long nOptions);
  bool HModifie(const wchar_t* pszFichier, long long llNumero);
  bool HModifie(const wchar_t* pszFichier);
  bool HModifie();
  bool HModifie_55(const wchar_t* pszFichier);
  bool HModifie_55();
  bool HSupprime(const wchar_t* pszFichier, long long llNumero, unsigned long long nOptions);
  bool HSupprime(const wchar_t* pszFichier, long long llNumero);
  bool HSupprime(const wchar_t* pszFichier);
  bool HSupprime();
  bool HRaye(const wchar_t* pszFichier, long long llNumero, unsigned long long nOptions);
  bool HRaye(const wchar_t* pszFichier, long long llNumero);
  bool HRaye(const wchar_t* pszFichier);
  bool HRaye();
  bool HEcrit(const wchar_t* pszFichier, long long llNumero, unsigned long long nOptions);
  bool HEcrit(const wchar_t* pszFichier, long long llNumero);
  bool HEcrit(const wchar_t* pszFichier);
  bool HEcrit();
  // items "*" when omitted.
  bool HRAZ(const wchar_t* pszFichier, const wchar_t* pszRubriques);
  bool HRAZ(const wchar_t* pszFichier);
  bool HRAZ();
  bool HCopieEnreg(const wchar_t* pszDestination, const wchar_t* pszSource, const wchar_t* pszRubriquesDestination,
                   const wchar_t* pszRubriquesSource, int nOptions);
  bool HCopieEnreg(const wchar_t* pszDestination, const wchar_t* pszSource, const wchar_t* pszRubriquesDestination,
                   int nOptions);
  bool HCopieEnreg(const wchar_t* pszDestination, const wchar_t* pszSource, int nOptions);
  bool HCopieEnreg(const wchar_t* pszDestination, const wchar_t* pszSource, const wchar_t* pszRubriquesDestination,
                   const wchar_t* pszRubriquesSource);
  bool HCopieEnreg(const wchar_t* pszDestination, const wchar_t* pszSource, const wchar_t* pszRubriquesDestination);
  bool HCopieEnreg(const wchar_t* pszDestination, const wchar_t* pszSource);
  // The Record forms: a Record or one of its items reset (items "*" when
  // omitted); a copy between two Records, a file and a Record, a Record and
  // a file (missing item lists null, missing options 0x1000).
  bool HRAZ(CKLRecord* pclEnregistrement, const wchar_t* pszRubriques);
  bool HRAZ(CKLRecordItem* pclRubrique);
  bool HCopieEnreg(CKLRecord* pclDestination, CKLRecord* pclSource, const wchar_t* pszRubriquesDestination,
                   const wchar_t* pszRubriquesSource, int nOptions);
  bool HCopieEnreg(CKLRecord* pclDestination, CKLRecord* pclSource, const wchar_t* pszRubriquesDestination,
                   int nOptions);
  bool HCopieEnreg(CKLRecord* pclDestination, CKLRecord* pclSource, int nOptions);
  bool HCopieEnreg(const wchar_t* pszDestination, CKLRecord* pclSource, const wchar_t* pszRubriquesDestination,
                   const wchar_t* pszRubriquesSource, int nOptions);
  bool HCopieEnreg(const wchar_t* pszDestination, CKLRecord* pclSource, const wchar_t* pszRubriquesDestination,
                   int nOptions);
  bool HCopieEnreg(const wchar_t* pszDestination, CKLRecord* pclSource, int nOptions);
  bool HCopieEnreg(CKLRecord* pclDestination, const wchar_t* pszSource, const wchar_t* pszRubriquesDestination,
                   const wchar_t* pszRubriquesSource, int nOptions);
  bool HCopieEnreg(CKLRecord* pclDestination, const wchar_t* pszSource, const wchar_t* pszRubriquesDestination,
                   int nOptions);
  bool HCopieEnreg(CKLRecord* pclDestination, const wchar_t* pszSource, int nOptions);
  int HCopieEnreg_55(const wchar_t* pszDestination, const wchar_t* pszSource, int nIdentifiants);
  int HCopieEnreg_55(const wchar_t* pszDestination, const wchar_t* pszSource);
  bool HChangeCle(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions);
  bool HChangeCle(const wchar_t* pszFichier, unsigned long long nOptions);
  bool HChangeCle(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HChangeCle(const wchar_t* pszFichier);
  // Hands its dynamic value (empty when nothing was filled) to the machine
  // itself, in every case.
  void HRecupereEnregistrement(const wchar_t* pszFichier, const wchar_t* pszNom1, const wchar_t* pszNom2, int nOptions);
  void HRecupereEnregistrement(CKLRecord* pclEnregistrement, const wchar_t* pszNom1, const wchar_t* pszNom2,
                               int nOptions);
  // Item n (from 1) of the file's record; element -1: none.
  CAny HRecupereRubrique(int nRubrique);
  CAny HRecupereRubrique(int nRubrique, int nElement);
  CAny HRecupereRubrique(int nRubrique, const wchar_t* pszSeparateur);
  CAny HRecupereRubrique(const wchar_t* pszFichier, int nRubrique);
  CAny HRecupereRubrique(const wchar_t* pszFichier, int nRubrique, int nElement);
  CAny HRecupereRubrique(const wchar_t* pszFichier, int nRubrique, const wchar_t* pszSeparateur);
  // separator one tab when omitted.
  bool HVersRubrique(const wchar_t* pszFichier, int nRubrique, const CAny* pclValeur);
  bool HVersRubrique(const wchar_t* pszFichier, int nRubrique, int nElement, const CAny* pclValeur);
  bool HVersRubrique(const wchar_t* pszFichier, int nRubrique, const wchar_t* pszSeparateur, const CAny* pclValeur);
  // Lock modes 0x80 when omitted (the engine's default lock).
  bool HBloqueFichier(const wchar_t* pszFichier, int nMode);
  bool HBloqueFichier(const wchar_t* pszFichier);
  bool HBloqueFichier();
  bool HBloqueFichier(int nMode);
  bool HBloqueNumEnr(const wchar_t* pszFichier, long long llNumero, int nMode);
  bool HBloqueNumEnr(const wchar_t* pszFichier, long long llNumero);
  bool HBloqueNumEnr(const wchar_t* pszFichier);
  bool HBloqueNumEnr();
  bool HBloqueNumEnr(int nMode);
  bool HDebloqueFichier(const wchar_t* pszFichier);
  bool HDebloqueFichier();
  bool HDebloqueNumEnr(const wchar_t* pszFichier, long long llNumero);
  bool HDebloqueNumEnr(const wchar_t* pszFichier);
  bool HDebloqueNumEnr();
  bool HDebloqueNumEnr(long long llNumero);
  // The mode the engine answers (pre-set 1031); file "*", method 1020.
  int HMode(const wchar_t* pszFichier, int nMode, int nMethode);
  int HMode(const wchar_t* pszFichier, int nMode);
  int HMode(int nMode, int nMethode);
  int HMode(int nMode);
  bool HLibere(const wchar_t* pszFichier);
  bool HLibere();

  // ---- local triggers (db/lang/FacadeTriggers.cpp)
  // Null lists: "*" for the engine; type 0: both positions. The old
  // description answers its result code (pre-set 4), the switch its
  // previous state (pre-set 0).
  bool HActiveTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType);
  bool HActiveTrigger(int nType);
  bool HDesactiveTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType);
  bool HDesactiveTrigger(int nType);
  bool HDetruitTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType);
  bool HDetruitTrigger(int nType);
  bool HDecritTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, const wchar_t* pszProcedure,
                      int nType);
  int HDecritTrigger_55(const wchar_t* pszFichiers, const wchar_t* pszFonctions, const wchar_t* pszProcedure,
                        int nType);
  int HDecritTrigger_55(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType, int nActive);
  int HDecritTrigger_55(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType);
  int HDecritTrigger_55(const wchar_t* pszFichiers, const wchar_t* pszFonctions);
  int HDecritTrigger_55(const wchar_t* pszFichiers);
  // Without files either: every file's triggers, both positions.
  int HDecritTrigger_55();
  CXYString<wchar_t> HListeTrigger(const wchar_t* pszFichiers, const wchar_t* pszNom2, const wchar_t* pszNom3,
                                   int nOptions);
  CXYString<wchar_t> HListeTrigger(const wchar_t* pszFichiers, const wchar_t* pszNom2, const wchar_t* pszNom3);
  CXYString<wchar_t> HListeTrigger(const wchar_t* pszFichiers, const wchar_t* pszNom2, int nOptions);
  CXYString<wchar_t> HListeTrigger(const wchar_t* pszFichiers, const wchar_t* pszNom2);
  CXYString<wchar_t> HListeTrigger(const wchar_t* pszFichiers, int nOptions);
  CXYString<wchar_t> HListeTrigger(const wchar_t* pszFichiers);
  CXYString<wchar_t> HListeTrigger(int nOptions);
  CXYString<wchar_t> HListeTrigger();
  int HGereTrigger(int nActive);

  // ---- lists and descriptions (db/lang/FacadeListes.cpp). Each list is
  // the engine's text copied into a shared string, the engine's text freed
  // on every path; omitted options: 0x100 (none) for files, keys and items,
  // 0x200 and access 3 for a native connection's files; other omitted
  // names null.
  CXYString<wchar_t> HListeFichier(int nOptions);
  CXYString<wchar_t> HListeFichier();
  CXYString<wchar_t> HListeFichier(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse, int nOptions);
  CXYString<wchar_t> HListeFichier(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse);
  CXYString<wchar_t> HListeFichier(const wchar_t* pszAnalyse, int nOptions);
  CXYString<wchar_t> HListeFichier(const wchar_t* pszAnalyse);
  // A native connection's tables; a password given as the language's Null
  // reaches the engine as null, an empty one as empty.
  CXYString<wchar_t> HListeFichier(const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                   const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces, int nOptions);
  CXYString<wchar_t> HListeFichier(const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                   const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces);
  CXYString<wchar_t> HListeFichier(const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                   const wchar_t* pszSource, const wchar_t* pszProvider);
  CXYString<wchar_t> HListeCle(const wchar_t* pszFichier, int nOptions);
  CXYString<wchar_t> HListeCle(const wchar_t* pszFichier);
  CXYString<wchar_t> HListeCle(const wchar_t* pszFichier, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                               int nOptions);
  CXYString<wchar_t> HListeCle(const wchar_t* pszFichier, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse);
  CXYString<wchar_t> HListeCle(const wchar_t* pszFichier, const wchar_t* pszAnalyse, int nOptions);
  CXYString<wchar_t> HListeCle(const wchar_t* pszFichier, const wchar_t* pszAnalyse);
  CXYString<wchar_t> HListeRubrique(const wchar_t* pszFichier, int nOptions);
  CXYString<wchar_t> HListeRubrique(const wchar_t* pszFichier);
  CXYString<wchar_t> HListeRubrique(const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                    const wchar_t* pszMotDePasse, int nOptions);
  CXYString<wchar_t> HListeRubrique(const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                    const wchar_t* pszMotDePasse);
  CXYString<wchar_t> HListeRubrique(const wchar_t* pszFichier, const wchar_t* pszAnalyse, int nOptions);
  CXYString<wchar_t> HListeRubrique(const wchar_t* pszFichier, const wchar_t* pszAnalyse);
  // The items of a record value.
  CXYString<wchar_t> HListeRubrique(CKLRecord* pclEnregistrement, int nOptions);
  CXYString<wchar_t> HListeLiaison(const wchar_t* pszFichier, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                                   int nOptions);
  CXYString<wchar_t> HListeLiaison(const wchar_t* pszFichier, const wchar_t* pszAnalyse, int nOptions);
  CXYString<wchar_t> HListeLiaison(const wchar_t* pszFichier, int nOptions);
  CXYString<wchar_t> HListeLiaison(int nOptions);
  CXYString<wchar_t> HListeREP(const wchar_t* pszSource, const wchar_t* pszNom2, const wchar_t* pszNom3,
                               int nOptions);
  CXYString<wchar_t> HListeREP(const wchar_t* pszSource, const wchar_t* pszNom2, int nOptions);
  CXYString<wchar_t> HListeREP(const wchar_t* pszSource, int nOptions);
  CXYString<wchar_t> HListeREP(int nOptions);
  CXYString<wchar_t> HListeAnalyse(const wchar_t* pszRepertoire, const wchar_t* pszSeparateur);
  CXYString<wchar_t> HInfoRubrique(const wchar_t* pszFichier, int nRubrique);
  CXYString<wchar_t> HInfoRubrique(const wchar_t* pszFichier, const wchar_t* pszRubrique);
  // The machine's description objects reach the engine through their
  // interfaces (one of another kind as none).
  bool HDecritFichier(IQBDescription* piFichier);
  bool HDecritRubrique(IQBDescription* piFichier, IQBDescription* piRubrique);
  bool HDecritIndex(IQBDescription* piFichier, CFTDesc* pclIndex);
  bool HDecritLiaison(IQBDescription* piLiaison);
  // Links on server connections: the second connection holds the link's
  // second file (null: the first holds both).
  bool HAjouteLiaison(const wchar_t* pszConnexion, const wchar_t* pszConnexion2, const wchar_t* pszLiaison);
  bool HAjouteLiaison(const wchar_t* pszConnexion, const wchar_t* pszLiaison);
  bool HAjouteLiaison(const wchar_t* pszConnexion, const wchar_t* pszConnexion2, IQBDescription* piLiaison);
  bool HAjouteLiaison(const wchar_t* pszConnexion, IQBDescription* piLiaison);
  bool HSupprimeLiaison(const wchar_t* pszConnexion, const wchar_t* pszConnexion2, const wchar_t* pszLiaison);
  bool HSupprimeLiaison(const wchar_t* pszConnexion, const wchar_t* pszLiaison);
  bool HSupprimeLiaison(const wchar_t* pszConnexion, const wchar_t* pszConnexion2, IQBDescription* piLiaison);
  bool HSupprimeLiaison(const wchar_t* pszConnexion, IQBDescription* piLiaison);

  // ---- connections (db/lang/FacadeConnexions.cpp)
  // Omitted texts are null, the access 3, the cursor options 0; a user or
  // a password that the language gave as Null reaches the engine as null.
  bool HOuvreConnexion(const wchar_t* pszConnexion);
  bool HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszInfoEtendue);
  bool HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszInfoEtendue, int nAcces);
  bool HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                       const wchar_t* pszSource, const wchar_t* pszProvider);
  bool HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                       const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces);
  bool HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                       const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces,
                       const wchar_t* pszInfoEtendue);
  bool HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                       const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces,
                       const wchar_t* pszInfoEtendue, int nOptionsCurseur);
  bool HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                       const wchar_t* pszSource, const wchar_t* pszBase, const wchar_t* pszProvider);
  bool HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                       const wchar_t* pszSource, const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces);
  bool HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                       const wchar_t* pszSource, const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces,
                       const wchar_t* pszInfoEtendue);
  bool HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                       const wchar_t* pszSource, const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces,
                       const wchar_t* pszInfoEtendue, int nOptionsCurseur);
  bool HDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszInfoEtendue);
  bool HDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszInfoEtendue, int nAcces);
  bool HDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                        const wchar_t* pszSource, const wchar_t* pszBase, const wchar_t* pszProvider);
  bool HDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                        const wchar_t* pszSource, const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces);
  bool HDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                        const wchar_t* pszSource, const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces,
                        const wchar_t* pszInfoEtendue);
  bool HDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                        const wchar_t* pszSource, const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces,
                        const wchar_t* pszInfoEtendue, int nOptionsCurseur);
  bool HFermeConnexion(const wchar_t* pszConnexion);
  bool HChangeConnexion(const wchar_t* pszFichier, const wchar_t* pszConnexion);
  // The lists and the diagnostic as texts (empty on failure); the
  // throughput 0 on failure.
  CXYString<wchar_t> HListeConnexion();
  CXYString<wchar_t> HListeConnexion(int nOptions, const wchar_t* pszSeparateurLigne,
                                     const wchar_t* pszSeparateurColonne);
  CXYString<wchar_t> HListeProvider();
  CXYString<wchar_t> HListeUtilisateurConnecte(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3);
  CXYString<wchar_t> HDiagnostiqueConnexion(const wchar_t* pszConnexion);
  CXYString<wchar_t> HDiagnostiqueConnexion(const wchar_t* pszConnexion, const wchar_t* pszExtra);
  CXYString<wchar_t> HDiagnostiqueConnexion(const wchar_t* pszConnexion, int nMode);
  CXYString<wchar_t> HDiagnostiqueConnexion(const wchar_t* pszConnexion, const wchar_t* pszExtra, int nMode);
  long long HDebitConnexion(const wchar_t* pszConnexion);
  // A table (or "*") onto a native-access source; the last form's values
  // from the 8th argument on reach the engine as texts.
  bool HConnecte(const wchar_t* pszTable);
  bool HConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur);
  bool HConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse);
  bool HConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                 const wchar_t* pszSource);
  bool HConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                 const wchar_t* pszSource, const wchar_t* pszProvider);
  bool HConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                 const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces);
  bool HConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                 const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces, int nTest);
  bool HReconnecte();
  bool HSimuleReseau(int nMode);
  bool HSimuleReseau(const wchar_t* pszConnexion, int nMode);

  // ---- transactions and the station (db/lang/FacadeTransactions.cpp)
  // Omitted texts are null (the stubs supply them), HGereTransaction's file
  // "*"; HTransactionLibere with a record number frees that one record.
  bool HTransactionDebut(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3);
  bool HTransactionFin(const wchar_t* pszConnexion);
  bool HTransactionAnnule(const wchar_t* psz1, const wchar_t* psz2);
  bool HTransactionAnnule(const wchar_t* pszConnexion, int nTransaction);
  bool HTransactionIsolation(const wchar_t* pszConnexion, int nNiveau);
  bool HTransactionInterrompue(const wchar_t* pszFichierTransaction);
  bool HTransactionInterrompue();
  CXYString<wchar_t> HTransactionListe(const wchar_t* pszConnexion);
  bool HTransactionLibere(const wchar_t* pszFichier, long long llNumero);
  bool HTransactionLibere(const wchar_t* pszFichier);
  bool HTransactionLibere();
  bool HGereTransaction(const wchar_t* pszFichier, int nActive);
  bool HGereTransaction(int nActive);
  bool HPoste(const wchar_t* pszPoste);
  bool HPoste(int nNumero);

  // ---- errors (db/lang/FacadeErreurs.cpp)
  // The text of information n of the last error (1081 when omitted).
  CXYString<wchar_t> HErreurInfo(int nInfo);
  CXYString<wchar_t> HErreurInfo();

  // ---- keys, memos, statistics, errors, conversions, record information,
  // journal, maintenance and management switches (db/lang/FacadeCles.cpp,
  // FacadeMemos.cpp, FacadeStatistiques.cpp, FacadeDiagnostic.cpp,
  // FacadeMaintenance.cpp). Omitted file and item: null (the access used
  // last, its default item) unless "*" (every file, every item) is said.
  // The key value of the components given after the file and the item
  // (read from the machine); empty without components or on failure.
  CKLBIN HConstruitValCle(const wchar_t* pszFichier, const wchar_t* pszCle);
  CKLBIN HConstruitValCleANSI(const wchar_t* pszFichier, const wchar_t* pszCle);
  bool HMigreCleComposeeReliee(const wchar_t* pszFichier, const wchar_t* pszCle, const wchar_t* pszFichierRelie,
                               const wchar_t* pszCleReliee, IJaugeExec* piJauge);
  bool HMigreCleComposeeReliee(const wchar_t* pszFichier, const wchar_t* pszCle, const wchar_t* pszFichierRelie,
                               const wchar_t* pszCleReliee);
  // Memos of a file's item and image memos of the language.
  CXYString<wchar_t> HInfoMemo(const wchar_t* pszFichier, const wchar_t* pszRubrique);
  bool HExtraitMemo(const wchar_t* pszFichier, const wchar_t* pszRubrique, const wchar_t* pszChemin);
  bool HExtraitMemo(CKLMemoImage* pclImage, const wchar_t* pszChemin);
  // Memo type 23 and no information when omitted.
  bool HAttacheMemo(const wchar_t* pszFichier, const wchar_t* pszRubrique, const wchar_t* pszChemin, int nType,
                    const wchar_t* pszInfo);
  // The same for an item of a Record value.
  CXYString<wchar_t> HInfoMemo(CKLRecordItem* pclRubrique);
  bool HExtraitMemo(CKLRecordItem* pclRubrique, const wchar_t* pszChemin);
  bool HAttacheMemo(CKLRecordItem* pclRubrique, const wchar_t* pszChemin, int nType, const wchar_t* pszInfo);
  // The shorter forms on a Record value's item, as on a file's item: no path
  // (its memo's own file; a detached memo), memo type 23, no information.
  bool HExtraitMemo(CKLRecordItem* pclRubrique);
  bool HAttacheMemo(CKLRecordItem* pclRubrique, const wchar_t* pszChemin, int nType);
  bool HAttacheMemo(CKLRecordItem* pclRubrique, const wchar_t* pszChemin);
  bool HAttacheMemo(CKLRecordItem* pclRubrique);
  // The previous memo mode (1002 when nothing was asked); file and item "*".
  int HGereMemo(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nMode);
  int HGereMemo(const wchar_t* pszFichier, int nMode);
  int HGereMemo(int nMode);
  CXYString<wchar_t> BinaireInfo(CKLMemoImage* pclImage);
  bool BinaireSauve(CKLMemoImage* pclImage, const wchar_t* pszChemin);
  bool BinaireSauve(CKLMemoImage* pclImage);
  CAny BinaireCharge(const wchar_t* pszChemin, const wchar_t* pszFichier, const wchar_t* pszRubrique);
  CAny BinaireCharge(const wchar_t* pszChemin, const wchar_t* pszFichier);
  CAny BinaireCharge(const wchar_t* pszChemin);
  // Statistics: counts -1 on failure.
  long long HStatNbEnr(const wchar_t* pszFichier, const wchar_t* pszCle);
  long long HStatNbEnr(const wchar_t* pszFichier);
  long long HStatNbEnr();
  long long HStatNbDoublon(const wchar_t* pszFichier, const wchar_t* pszCle);
  long long HStatNbDoublon(const wchar_t* pszFichier);
  long long HStatNbDoublon();
  long long HStatNbEnrIntervalle(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclMin,
                                 const CAny* pclMax);
  long long HStatNbEnrIntervalle(const wchar_t* pszFichier, const CAny* pclMin, const CAny* pclMax);
  long long HStatNbEnrIntervalle(const CAny* pclMin, const CAny* pclMax);
  // Bounds of a composite key by their components: both values built
  // before the count; none counted when either cannot be.
  long long HStatNbEnrIntervalle(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stMin, STTabAny stMax);
  long long HStatNbEnrIntervalle(const wchar_t* pszFichier, STTabAny stMin, STTabAny stMax);
  long long HStatNbEnrIntervalle(STTabAny stMin, STTabAny stMax);
  CXYString<wchar_t> HStatDate(const wchar_t* pszFichier, const wchar_t* pszCle);
  CXYString<wchar_t> HStatDate(const wchar_t* pszFichier);
  CXYString<wchar_t> HStatDate();
  CXYString<wchar_t> HStatHeure(const wchar_t* pszFichier, const wchar_t* pszCle);
  CXYString<wchar_t> HStatHeure(const wchar_t* pszFichier);
  CXYString<wchar_t> HStatHeure();
  bool HStatCalcule(const wchar_t* pszFichier, const wchar_t* pszCle, int nOptions);
  bool HStatCalcule(const wchar_t* pszFichier);
  bool HStatCalcule();
  // Errors: the selection 2000 (the current error) and the state of the
  // last operation.
  int HErreur(int nSelection);
  int HErreur();
  bool HErreurBlocage();
  bool HErreurDoublon();
  bool HErreurIntegrite();
  bool HDoublon();
  bool HDejaBloque();
  // An item of a record kept by a modification conflict (element -1 when
  // omitted).
  CAny HErreurModification(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nElement, int nEnregistrement);
  CAny HErreurModification(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nEnregistrement);
  int HErreurEtatModification(const wchar_t* pszFichier, int nEnregistrement);
  // The error procedure of the current call's machine (none when omitted).
  bool HSurErreur(const wchar_t* pszFichier, int nCas, const wchar_t* pszProcedure);
  bool HSurErreur(const wchar_t* pszFichier, int nCas);
  // The memory image of a number, as bytes, into the caller's string.
  bool HConvertC(CXYString<char>* pclCible, int n);
  bool HConvertV(CXYString<char>* pclCible, int n);
  bool HConvertU(CXYString<char>* pclCible, int n);
  bool HConvertE(CXYString<char>* pclCible, int n);
  bool HConvertL(CXYString<char>* pclCible, int n);
  bool HConvertR(CXYString<char>* pclCible, float f);
  bool HConvertD(CXYString<char>* pclCible, double d);
  bool HConvertP(CXYString<char>* pclCible, double d);
  bool HConvertM(CXYString<char>* pclCible, CMoney stMonetaire);
  // A record's date of change (14 digits, UTC; empty when it has none) and
  // version (-1 on failure); record 0: the current one.
  CXYString<wchar_t> HDateEnreg(const wchar_t* pszFichier, long long llNumero);
  CXYString<wchar_t> HDateEnreg(const wchar_t* pszFichier);
  CXYString<wchar_t> HDateEnreg();
  int HVersionEnreg(const wchar_t* pszFichier, long long llNumero);
  int HVersionEnreg();
  int HVersion(const wchar_t* pszFichier);
  int HVersion();
  // The journal: the previous state where one is answered.
  bool HGereJournal(const wchar_t* pszFichier, int nActive);
  bool HGereJournal(int nActive);
  bool HJournalStop(const wchar_t* pszFichier);
  bool HJournalRedemarre(const wchar_t* pszFichier);
  bool HJournalRecree(const wchar_t* pszFichier, int nOptions);
  bool HJournalRecree(const wchar_t* pszFichier);
  bool HJournalInfo(const wchar_t* pszFichier, const wchar_t* pszTexte);
  bool HJournalInfo(const wchar_t* pszTexte);
  bool HJournalInfo();
  bool HChangeRepJnl(const wchar_t* pszFichier, const wchar_t* pszChemin1, const wchar_t* pszChemin2,
                     const wchar_t* pszChemin3);
  bool HChangeRepJnl(const wchar_t* pszFichier, const wchar_t* pszChemin1, const wchar_t* pszChemin2, int nOptions);
  bool HChangeRepJnl(const wchar_t* pszFichier, const wchar_t* pszChemin1);
  bool HChangeRepJnl(const wchar_t* pszRepertoire, int nOptions);
  bool HChangeRepJnl(const wchar_t* pszRepertoire);
  // Index and file maintenance: mode 4 and no gauge when omitted.
  bool HReindexe(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nMode,
                 IJaugeExec* piJauge, int nRemplissage);
  bool HReindexe(const wchar_t* pszFichier, int nMode, IJaugeExec* piJauge, int nRemplissage);
  bool HReindexe(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nMode,
                 IJaugeExec* piJauge);
  bool HReindexe(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nMode);
  bool HReindexe(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3);
  bool HReindexe(const wchar_t* pszFichier, int nMode, IJaugeExec* piJauge);
  bool HReindexe(const wchar_t* pszFichier, int nMode);
  bool HReindexe(const wchar_t* pszFichier);
  bool HReindexe();
  int HReindexe_55(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nMode,
                   IJaugeExec* piJauge);
  int HReindexe_55(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nMode);
  int HReindexe_55(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3);
  int HReindexationEnCours(const wchar_t* pszFichier, IJaugeExec* piJauge);
  int HReindexationEnCours(const wchar_t* pszFichier);
  int HVerifieIndex(const wchar_t* pszFichier, const wchar_t* pszCle, IJaugeExec* piJauge);
  int HVerifieIndex(const wchar_t* pszFichier, IJaugeExec* piJauge);
  int HVerifieIndex(const wchar_t* pszFichier, const wchar_t* pszCle);
  int HVerifieIndex(const wchar_t* pszFichier);
  int HVerifieIndex();
  int HVerifieStructure(const wchar_t* pszFichier, int nMode);
  int HVerifieStructure(int nMode);
  bool HInfoGene(const wchar_t* pszFichier);
  // A file regenerated from its journal, locally or on a server (the
  // connection first); omitted names null, options 0; a gauge given alone
  // drives the records' progress.
  bool HRegenereFichier(const wchar_t* pszFichier);
  bool HRegenereFichier(const wchar_t* pszFichier, int nOptions);
  bool HRegenereFichier(const wchar_t* pszFichier, int nOptions, IJaugeExec* piJauge);
  bool HRegenereFichier(const wchar_t* pszFichier, int nOptions, IJaugeExec* piJauge1, IJaugeExec* piJauge2);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, int nOptions);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, int nOptions, IJaugeExec* piJauge);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, int nOptions, IJaugeExec* piJauge1,
                        IJaugeExec* piJauge2);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions,
                        IJaugeExec* piJauge);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions,
                        IJaugeExec* piJauge1, IJaugeExec* piJauge2);
  bool HRegenereFichier(const wchar_t* pszFichier, int nOptions, const wchar_t* pszFin);
  bool HRegenereFichier(const wchar_t* pszFichier, int nOptions, const wchar_t* pszFin, IJaugeExec* piJauge);
  bool HRegenereFichier(const wchar_t* pszFichier, int nOptions, const wchar_t* pszFin, IJaugeExec* piJauge1,
                        IJaugeExec* piJauge2);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, int nOptions, const wchar_t* pszFin);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, int nOptions, const wchar_t* pszFin,
                        IJaugeExec* piJauge);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, int nOptions, const wchar_t* pszFin,
                        IJaugeExec* piJauge1, IJaugeExec* piJauge2);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions,
                        const wchar_t* pszFin);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions,
                        const wchar_t* pszFin, IJaugeExec* piJauge);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions,
                        const wchar_t* pszFin, IJaugeExec* piJauge1, IJaugeExec* piJauge2);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions,
                        const wchar_t* pszDebut, const wchar_t* pszFin);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions,
                        const wchar_t* pszDebut, const wchar_t* pszFin, IJaugeExec* piJauge);
  bool HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions,
                        const wchar_t* pszDebut, const wchar_t* pszFin, IJaugeExec* piJauge1, IJaugeExec* piJauge2);
  bool HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2,
                        const wchar_t* pszNom3);
  bool HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2,
                        const wchar_t* pszNom3, int nOptions);
  bool HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2,
                        const wchar_t* pszNom3, int nOptions, IJaugeExec* piJauge);
  bool HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2,
                        const wchar_t* pszNom3, int nOptions, IJaugeExec* piJauge1, IJaugeExec* piJauge2);
  bool HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2,
                        const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut);
  bool HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2,
                        const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut, IJaugeExec* piJauge);
  bool HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2,
                        const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut, IJaugeExec* piJauge1,
                        IJaugeExec* piJauge2);
  bool HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2,
                        const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut, const wchar_t* pszFin);
  bool HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2,
                        const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut, const wchar_t* pszFin,
                        IJaugeExec* piJauge);
  bool HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2,
                        const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut, const wchar_t* pszFin,
                        IJaugeExec* piJauge1, IJaugeExec* piJauge2);
  // Management switches (the previous state) and modification bans.
  bool HGereIntegrite(const wchar_t* pszLiaison, const wchar_t* pszNom, int nContraintes, int nActive);
  bool HGereIntegrite(const wchar_t* pszLiaison, const wchar_t* pszNom, int nActive);
  bool HGereIntegrite(const wchar_t* pszLiaison, int nContraintes, int nActive);
  bool HGereIntegrite(int nContraintes, int nActive);
  bool HGereIntegrite(const wchar_t* pszLiaison, int nActive);
  bool HGereIntegrite(int nActive);
  bool HGereIntegrite(const wchar_t* pszConnexion, const wchar_t* pszNom, IQBDescription* piLiaison, int nContraintes,
                      int nActive);
  bool HGereIntegrite(const wchar_t* pszConnexion, const wchar_t* pszNom, IQBDescription* piLiaison, int nActive);
  bool HGereIntegrite(const wchar_t* pszConnexion, IQBDescription* piLiaison, int nContraintes, int nActive);
  bool HGereIntegrite(const wchar_t* pszConnexion, IQBDescription* piLiaison, int nActive);
  bool HGereDoublon(const wchar_t* pszFichier, const wchar_t* pszCle, int nActive);
  bool HGereDoublon(const wchar_t* pszFichier, int nActive);
  bool HGereDoublon(int nActive);
  bool EspaceSignificatif(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nActive);
  bool EspaceSignificatif(const wchar_t* pszFichier, int nActive);
  bool EspaceSignificatif(int nActive);
  int HSecurite(const wchar_t* pszFichier, int nNiveau);
  int HSecurite(int nNiveau);
  bool HDebutVerrou();
  bool HFinVerrou();
  bool HInterditModif(const wchar_t* pszFichier);
  bool HFinInterditModif(const wchar_t* pszFichier);
  // ---- filters (db/lang/FacadeFiltres.cpp): the text is the item on
  // which to browse the filtered file (empty on failure). File null: the
  // access used last; key null: every key.
  CXYString<wchar_t> HFiltre(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur);
  CXYString<wchar_t> HFiltre(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclMin, const CAny* pclMax);
  CXYString<wchar_t> HFiltre(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclMin, const CAny* pclMax,
                             STManipAUB stCondition);
  CXYString<wchar_t> HFiltre(const wchar_t* pszFichier, STManipAUB stCondition);
  CXYString<wchar_t> HFiltre(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs);
  CXYString<wchar_t> HFiltre(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stMin, STTabAny stMax);
  CXYString<wchar_t> HFiltre(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stMin, STTabAny stMax,
                             STManipAUB stCondition);
  // The values are the call's arguments from the third on (the value
  // given here is the first of them).
  CXYString<wchar_t> HFiltreCommencePar(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur);
  CXYString<wchar_t> HFiltreComprisEntre(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur);
  CXYString<wchar_t> HFiltreIdentique(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur);
  // The records whose item holds the value: "<item> like '%<value>%'", the
  // value escaped.
  CXYString<wchar_t> HFiltreContient(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur);
  bool HActiveFiltre();
  bool HActiveFiltre(const wchar_t* pszFichier);
  bool HDesactiveFiltre();
  bool HDesactiveFiltre(const wchar_t* pszFichier);
  bool HActiveFiltreAuto(const wchar_t* pszNom);
  bool HActiveFiltreAuto(const wchar_t* pszNom, const wchar_t* pszNom2);
  bool HDesactiveFiltreAuto(const wchar_t* pszNom);
  bool HDesactiveFiltreAuto(const wchar_t* pszNom, const wchar_t* pszNom2);
  bool HAnnuleRecherche();
  bool HAnnuleRecherche(const wchar_t* pszFichier);
  bool HAnnuleRecherche(const wchar_t* pszFichier, const wchar_t* pszCle);
  // ---- views (db/lang/FacadeVues.cpp): items "*", no sort, no
  // condition, mode and number 0 when omitted.
  bool HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier);
  bool HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques);
  bool HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri);
  bool HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, int nMode);
  bool HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, int nMode, int nNumero);
  bool HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques, int nMode);
  bool HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques, int nMode,
                int nNumero);
  bool HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                int nMode);
  bool HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                int nMode, int nNumero);
  bool HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                STManipAUB stCondition);
  bool HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                STManipAUB stCondition, int nMode);
  bool HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                STManipAUB stCondition, int nMode, int nNumero);
  // The old forms answer the new view's number (0 when none was made).
  int HCreeVue_55(const wchar_t* pszFichier);
  int HCreeVue_55(const wchar_t* pszFichier, const wchar_t* pszRubriques);
  int HCreeVue_55(const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri);
  int HCreeVue_55(const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                  const wchar_t* pszCondition);
  int HCreeVue_55(const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                  const wchar_t* pszCondition, int nMode);
  int HCreeVue_55(const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                  const wchar_t* pszCondition, int nMode, int nNumero);
  int HCreeVue_55(int nVue1, int nVue2, int nOperation);
  int HCreeVue_55(int nVue1, int nVue2, int nOperation, const wchar_t* pszTexte);
  bool HTrieVue();
  bool HTrieVue(const wchar_t* pszVue);
  bool HTrieVue(const wchar_t* pszVue, const wchar_t* pszRubriques);
  // The old form (order flag 1 when omitted) changes nothing but the
  // access used last.
  bool HTrieVue(int nVue, int nNumero);
  bool HTrieVue(int nVue, int nNumero, int bOrdre);
  bool HFusionneVue(const wchar_t* pszVue, const wchar_t* pszVue1, const wchar_t* pszVue2, int nOperation,
                    const wchar_t* pszTexte);
  bool HFusionneVue(const wchar_t* pszVue, const wchar_t* pszVue1, const wchar_t* pszVue2, int nOperation,
                    const wchar_t* pszTexte, const wchar_t* pszTexte2);
  bool HFusionneVue(const wchar_t* pszVue, const wchar_t* pszVue1, const wchar_t* pszVue2, int nOperation,
                    const wchar_t* pszTexte, const wchar_t* pszTexte2, int nMode);
  bool HFusionneVue(const wchar_t* pszVue, const wchar_t* pszVue1, const wchar_t* pszVue2, int nOperation,
                    const wchar_t* pszTexte, const wchar_t* pszTexte2, int nMode, int nNumero);
  bool HExecuteVue();
  bool HExecuteVue(const wchar_t* pszVue);
  bool HExecuteVue(const wchar_t* pszVue, STManipAUB stCondition);
  bool HDetruitVue();
  bool HDetruitVue(const wchar_t* pszVue);
  bool HVueVersFichier(const wchar_t* pszVue);
  // ---- queries (db/lang/FacadeRequetes.cpp): no connection null, mode
  // 0; the parameter values of the variadic forms follow the mode.
  bool HExecuteRequete(const wchar_t* pszRequete);
  bool HExecuteRequete(const wchar_t* pszRequete, int nMode);
  bool HExecuteRequete(const wchar_t* pszRequete, const wchar_t* pszConnexion);
  bool HExecuteRequete(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode);
  bool HPrepareRequete(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode);
  bool HPrepareRequeteSQL(const wchar_t* pszRequete, const wchar_t* pszConnexion, const wchar_t* pszSQL);
  bool HPrepareRequeteSQL(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode, const wchar_t* pszSQL);
  // Without text: the query prepared under that name runs.
  bool HExecuteRequeteSQL(const wchar_t* pszRequete);
  bool HExecuteRequeteSQL(const wchar_t* pszRequete, STManipAUB stSQL);
  bool HExecuteRequeteSQL(const wchar_t* pszRequete, int nMode, STManipAUB stSQL);
  bool HExecuteRequeteSQL(const wchar_t* pszRequete, const wchar_t* pszConnexion, STManipAUB stSQL);
  bool HExecuteRequeteSQL(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode, STManipAUB stSQL);
  bool HOptimiseRequete(const wchar_t* pszRequete);
  CXYString<wchar_t> HListeParamRequete(const wchar_t* pszRequete);
  // The analysis of an SQL text for the query editor; null on failure.
  ITTableau<ICommandeSql*>* piGetQuery(STManipAUB stSQL);
  // ---- the SQL functions (db/lang/FacadeSQL.cpp): integer results come
  // back through the engine's out value (0 unless the engine wrote it;
  // SQLAvance starts at 1), whatever the engine answered.
  int SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse);
  // Without a password either: it is null, as every omitted text.
  int SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur);
  int SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                  const wchar_t* pszBase);
  int SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                  const wchar_t* pszBase, const wchar_t* pszType);
  int SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                  const wchar_t* pszBase, const wchar_t* pszType, const wchar_t* pszProvider);
  int SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                  const wchar_t* pszBase, const wchar_t* pszType, const wchar_t* pszProvider,
                  const wchar_t* pszInfoEtendue);
  // The number is not used: no database.
  int SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse, int nNombre);
  int SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse, int nNombre,
                  const wchar_t* pszType);
  int SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse, int nNombre,
                  const wchar_t* pszType, const wchar_t* pszProvider);
  int SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse, int nNombre,
                  const wchar_t* pszType, const wchar_t* pszProvider, const wchar_t* pszInfoEtendue);
  int SQLConnecteWS(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3, const wchar_t* psz4,
                    const wchar_t* psz5, const wchar_t* psz6, const wchar_t* psz7, const wchar_t* psz8);
  int SQLDeconnecte();
  int SQLChangeConnexion(int nConnexion);
  int SQLExec(const wchar_t* pszSQL, const wchar_t* pszRequete);
  int SQLExecVJR(const wchar_t* pszRequete);
  void SQLPremier(const wchar_t* pszRequete);
  void SQLPremier(int nLignes, const wchar_t* pszRequete);
  void SQLSuivant(const wchar_t* pszRequete);
  void SQLPrecedent(const wchar_t* pszRequete);
  void SQLDernier(const wchar_t* pszRequete);
  void SQLPositionne(const wchar_t* pszRequete, int nLigne);
  int SQLAvance(const wchar_t* pszRequete);
  CAny SQLCol(const wchar_t* pszRequete, int nColonne);
  CAny SQLLitCol(const wchar_t* pszRequete, int nColonne);
  CAny SQLLitMemoTexte(const wchar_t* pszRequete, int nColonne);
  CKLMemoImage* SQLLitMemo(const wchar_t* pszRequete, int nColonne);
  CXYString<wchar_t> SQLColonne(const wchar_t* pszRequete);
  CXYString<wchar_t> SQLColonne(const wchar_t* pszRequete, int nForme);
  CXYString<wchar_t> SQLColonne(int nConnexion, const wchar_t* pszTable);
  CXYString<wchar_t> SQLColonne(int nConnexion, const wchar_t* pszTable, int bDrapeau);
  CXYString<wchar_t> SQLFormatColonne();
  CXYString<wchar_t> SQLFormatColonne(const wchar_t* pszConnexion);
  void SQLInfoGene();
  void SQLInfoGene(const wchar_t* pszRequete);
  CXYString<wchar_t> SQLListeTable();
  CXYString<wchar_t> SQLListeTable(int b1);
  CXYString<wchar_t> SQLListeTable(int b1, int b2);
  CXYString<wchar_t> SQLListeSource();
  CXYString<wchar_t> SQLListeSource(const wchar_t* psz1);
  CXYString<wchar_t> SQLListeSource(const wchar_t* psz1, const wchar_t* psz2);
  int SQLModifie(const wchar_t* pszRequete, int nColonne, const wchar_t* pszValeur);
  int SQLBloque(const wchar_t* pszNom);
  int SQLBloque(const wchar_t* pszNom, const wchar_t* pszMode);
  void SQLAssocie(const wchar_t* pszRequete);
  int SQLFerme(const wchar_t* pszRequete);
  int SQLReqExiste(const wchar_t* pszRequete);
  int SQLTransaction(int nOperation);
  int SQLTransaction(int nOperation, const wchar_t* pszConnexion);

  // ---- server administration (db/lang/FacadeServeur.cpp): servers,
  // databases, properties, clients, logs, settings, call-backs, stored
  // procedures and elements, server triggers, the working directory, file
  // copies and deletions, lock information, the cache and the history of a
  // record. Integer results are pre-set to 0; a missing name of the cache
  // is "*"; the gauge's controller ranges 0 to 100 by 1.
  bool HDemarreServeur(const wchar_t* pszAdresse, const wchar_t* pszServeur);
  bool HArreteServeur(const wchar_t* pszConnexion);
  int HEtatServeur(const wchar_t* pszAdresse, const wchar_t* pszServeur);
  CXYString<wchar_t> HListeServeur(const wchar_t* pszAdresse, int nDelai);
  CXYString<wchar_t> HInfoServeur(const wchar_t* pszConnexion, int nInfo);
  CXYString<wchar_t> HListeBaseDeDonnees(const wchar_t* pszConnexion);
  CXYString<wchar_t> HListeBaseDeDonnees(const wchar_t* pszConnexion, int nOptions);
  bool HSupprimeBaseDeDonnees(const wchar_t* pszConnexion, int nOptions);
  bool HSupprimeBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase, int nOptions);
  bool HSupprimeBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase);
  CXYString<wchar_t> HInfoProprieteServeur(const wchar_t* pszConnexion, const wchar_t* pszPropriete);
  CXYString<wchar_t> HInfoProprieteBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszPropriete,
                                                 const wchar_t* pszBase);
  CXYString<wchar_t> HInfoProprieteFichier(const wchar_t* pszConnexion, const wchar_t* pszPropriete,
                                           const wchar_t* pszBase, const wchar_t* pszFichier);
  bool HModifieProprieteServeur(const wchar_t* pszConnexion, const wchar_t* pszPropriete, const wchar_t* pszValeur);
  bool HModifieProprieteBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszPropriete,
                                      const wchar_t* pszValeur, const wchar_t* pszBase);
  bool HModifieProprieteFichier(const wchar_t* pszConnexion, const wchar_t* pszPropriete, const wchar_t* pszValeur,
                                const wchar_t* pszBase, const wchar_t* pszFichier);
  // The message (null: empty) and the number as a Unicode string and an
  // unsigned 32-bit integer.
  bool HMessageClient(const wchar_t* pszConnexion, const wchar_t* pszMessage, int nNumero);
  bool HDeconnecteClient(const wchar_t* pszConnexion, const wchar_t* pszMessage, int nNumero);
  bool HPrioriteClient(const wchar_t* pszConnexion, int nPriorite);
  // The priority the server answers.
  int HPriorite(const wchar_t* pszConnexion, int nPriorite);
  int HPriorite(const wchar_t* pszConnexion);
  CXYString<wchar_t> HInfoLog(const wchar_t* pszConnexion, int nInfo);
  // The controller only with the machine's gauge.
  bool HRecupereLog(const wchar_t* pszConnexion, const wchar_t* pszDebut, const wchar_t* pszFin,
                    const wchar_t* pszDestination, IJaugeExec* piJauge);
  CKLBIN HInfoPerformance(const wchar_t* pszConnexion, const wchar_t* pszDebut, const wchar_t* pszFin);
  // The handler (null: removed) of a kind of call-back, for the machine of
  // the current call.
  bool HSurAppelServeur(int nGenre, const wchar_t* pszProcedure, int nOptions);
  CXYString<wchar_t> HRepTravailServeur();
  bool HPurgeRepTravail();
  CXYString<wchar_t> HGereServeur(const wchar_t* pszConnexion, int nParametre, const CAny* pclValeur);
  CXYString<wchar_t> HGereServeur(const wchar_t* pszConnexion, int nParametre);
  // The call's arguments from the third on go as the caller's variables,
  // so that the server's new values land in them; a dynamic value of 0
  // (type 8) when the context or a variable cannot be had.
  CAny HExecuteProcedure(const wchar_t* pszConnexion, const wchar_t* pszProcedure);
  CXYString<wchar_t> HListeElementStocke(const wchar_t* pszConnexion, int nOptions);
  // The task of that number on the server (one reference, the caller's).
  // A failure is handed to the machine and the task made before the request
  // comes back all the same; null only when none could be made.
  CKLTask* HInfoTache(const wchar_t* pszConnexion, int nId);
  bool HSupprimeRequete(const wchar_t* pszConnexion, const wchar_t* pszNom);
  bool HSupprimeCollection(const wchar_t* pszConnexion, const wchar_t* pszNom);
  // Yes: option 4, no: option 2.
  bool HMiseAJourRequete(const wchar_t* pszConnexion, const wchar_t* pszNom, signed char bOui);
  bool HMiseAJourCollection(const wchar_t* pszConnexion, const wchar_t* pszNom, signed char bOui);
  bool HCreeTriggerServeur(const wchar_t* pszTrigger);
  bool HDecritTriggerServeur(const wchar_t* pszTrigger, const wchar_t* pszProcedure, int nGenre,
                             const wchar_t* pszFichiers, const wchar_t* pszFonctions);
  bool HDecritTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger, const wchar_t* pszProcedure,
                             int nGenre, const wchar_t* pszFichiers, const wchar_t* pszFonctions);
  // The three names as the engine reads them by their content.
  bool HActiveTriggerServeur(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3);
  bool HDesactiveTriggerServeur(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3);
  bool HDetruitTriggerServeur(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3);
  CXYString<wchar_t> HListeTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszFichiers);
  // The history of a record by its key value or its number (a 64-bit value
  // of type 9); an explicit count of 0 is the empty text, nothing called.
  CXYString<wchar_t> HDerniereModification(const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                           const CAny* pclValeur, const wchar_t* pszRubriques, int nNombre,
                                           const wchar_t* pszSeparateurColonne,
                                           const wchar_t* pszSeparateurLigne);
  CXYString<wchar_t> HDerniereModification(const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                           const CAny* pclValeur, const wchar_t* pszRubriques);
  CXYString<wchar_t> HDerniereModification(const wchar_t* pszFichier, long long llNumero, const wchar_t* pszRubriques,
                                           int nNombre, const wchar_t* pszSeparateurColonne,
                                           const wchar_t* pszSeparateurLigne);
  CXYString<wchar_t> HDerniereModification(const wchar_t* pszFichier, long long llNumero, const wchar_t* pszRubriques);
  // A missing second name null, a missing record number -1.
  CXYString<wchar_t> HInfoBlocage(const wchar_t* pszFichier, const wchar_t* pszNom2, long long llNumero);
  CXYString<wchar_t> HInfoBlocage(const wchar_t* pszFichier, const wchar_t* pszNom2);
  CXYString<wchar_t> HInfoBlocage(const wchar_t* pszFichier, long long llNumero);
  CXYString<wchar_t> HInfoBlocage(const wchar_t* pszFichier);
  // The previous size.
  int HGereCache(int nAction, const wchar_t* pszNom1, const wchar_t* pszNom2, int nTaille);
  int HGereCache(int nAction, const wchar_t* pszNom1, int nTaille);
  int HGereCache(int nAction, int nTaille);
  // As the engine left it, also after a failure (empty without a context).
  CAny HInfoFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, int nInfo);
  CAny HInfoFichier(const wchar_t* pszFichier, int nInfo);
  bool HSupprimeRepertoire(const wchar_t* pszConnexion, const wchar_t* pszRepertoire);
  bool HSupprimeFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, int nOptions);
  bool HSupprimeFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier);
  // The destination first; the forms with a gauge always pass the
  // controller, the form with a password alone passes the password.
  bool HCopieFichier(const wchar_t* pszCnxDestination, const wchar_t* pszDestination, const wchar_t* pszCnxSource,
                     const wchar_t* pszSource, int nOptions, IJaugeExec* piJauge, const wchar_t* pszMotDePasse);
  bool HCopieFichier(const wchar_t* pszCnxDestination, const wchar_t* pszDestination, const wchar_t* pszCnxSource,
                     const wchar_t* pszSource, IJaugeExec* piJauge);
  bool HCopieFichier(const wchar_t* pszCnxDestination, const wchar_t* pszDestination, const wchar_t* pszCnxSource,
                     const wchar_t* pszSource, int nOptions, IJaugeExec* piJauge);
  bool HCopieFichier(const wchar_t* pszCnxDestination, const wchar_t* pszDestination, const wchar_t* pszCnxSource,
                     const wchar_t* pszSource, int nOptions);
  bool HCopieFichier(const wchar_t* pszCnxDestination, const wchar_t* pszDestination, const wchar_t* pszCnxSource,
                     const wchar_t* pszSource);

  // ---- imports and exports (db/lang/FacadeImportExport.cpp)
  // items and attributes "*"; separators the default ones; options 0x400
  // for the text and XML imports, 2 for the JSON import and the XML export;
  // no file (XML, JSON) null; no gauge. The older text import answers its
  // result code (2 without a context).
  bool HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte, const wchar_t* pszRubriques,
                     const wchar_t* pszSeparateurs, int nOptions, IJaugeExec* piJauge);
  bool HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte, const wchar_t* pszRubriques,
                     const wchar_t* pszSeparateurs, int nOptions);
  bool HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte, const wchar_t* pszRubriques,
                     const wchar_t* pszSeparateurs);
  bool HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte, const wchar_t* pszRubriques, int nOptions,
                     IJaugeExec* piJauge);
  bool HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte, const wchar_t* pszRubriques, int nOptions);
  bool HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte, const wchar_t* pszRubriques);
  bool HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte, int nOptions, IJaugeExec* piJauge);
  bool HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte, int nOptions);
  bool HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte);
  int HImporteTexte_55(const wchar_t* pszFichier, const wchar_t* pszTexte, const wchar_t* pszRubriques,
                       const wchar_t* pszSeparateurs, int nOptions, IJaugeExec* piJauge);
  int HImporteTexte_55(const wchar_t* pszFichier, const wchar_t* pszTexte, const wchar_t* pszRubriques,
                       const wchar_t* pszSeparateurs, int nOptions);
  int HImporteTexte_55(const wchar_t* pszFichier, const wchar_t* pszTexte, const wchar_t* pszRubriques,
                       const wchar_t* pszSeparateurs);
  int HImporteTexte_55(const wchar_t* pszFichier, const wchar_t* pszTexte, const wchar_t* pszRubriques);
  int HImporteTexte_55(const wchar_t* pszFichier, const wchar_t* pszTexte);
  // The XML import: with a root (null: none) through the form that takes
  // one; the forms with 8-byte options take their low 32 bits.
  bool HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques,
                   const wchar_t* pszAttributs, int nOptions, IJaugeExec* piJauge, const wchar_t* pszRacine);
  bool HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques, int nOptions,
                   IJaugeExec* piJauge, const wchar_t* pszRacine);
  bool HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, int nOptions, IJaugeExec* piJauge,
                   const wchar_t* pszRacine);
  bool HImporteXML(const wchar_t* pszFichier, int nOptions, IJaugeExec* piJauge, const wchar_t* pszRacine);
  bool HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques,
                   const wchar_t* pszAttributs, int nOptions);
  bool HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques,
                   const wchar_t* pszAttributs);
  bool HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques, int nOptions);
  bool HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques);
  bool HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, int nOptions);
  bool HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML);
  bool HImporteXML(const wchar_t* pszFichier, int nOptions);
  bool HImporteXML(const wchar_t* pszFichier);
  bool HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques,
                   const wchar_t* pszAttributs, long long llOptions, IJaugeExec* piJauge, const wchar_t* pszRacine);
  bool HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques,
                   const wchar_t* pszAttributs, long long llOptions);
  bool HImporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON, const wchar_t* pszRubriques,
                    const wchar_t* pszAttributs, int nOptions, IJaugeExec* piJauge);
  bool HImporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON, const wchar_t* pszRubriques,
                    const wchar_t* pszAttributs, int nOptions);
  bool HImporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON, const wchar_t* pszRubriques,
                    const wchar_t* pszAttributs);
  bool HImporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON, const wchar_t* pszRubriques);
  bool HImporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON);
  bool HImporteXLS(const wchar_t* pszFichier, const wchar_t* pszXLS, int nFeuille, const wchar_t* pszRubriques,
                   int nOptions, IJaugeExec* piJauge);
  bool HImporteXLS(const wchar_t* pszFichier, const wchar_t* pszXLS, int nFeuille, const wchar_t* pszRubriques,
                   int nOptions);
  bool HExporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques, int nOptions,
                   IJaugeExec* piJauge);
  bool HExporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques, int nOptions);
  bool HExporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques);
  bool HExporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, int nOptions, IJaugeExec* piJauge);
  bool HExporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, int nOptions);
  bool HExporteXML(const wchar_t* pszFichier, const wchar_t* pszXML);
  bool HExporteXML(const wchar_t* pszFichier, int nOptions, IJaugeExec* piJauge);
  bool HExporteXML(const wchar_t* pszFichier, int nOptions);
  bool HExporteXML(const wchar_t* pszFichier);
  bool HExporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON, const wchar_t* pszRubriques, int nOptions,
                    IJaugeExec* piJauge);
  bool HExporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON, const wchar_t* pszRubriques, int nOptions);
  bool HExporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON, int nOptions, IJaugeExec* piJauge);
  bool HExporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON, int nOptions);
  bool HExporteJSON(const wchar_t* pszFichier, int nOptions, IJaugeExec* piJauge);
  bool HExporteJSON(const wchar_t* pszFichier, int nOptions);
  // The current record as an 8-bit text (empty on failure).
  CXYString<char> HEnregistrementVersXML(const wchar_t* pszFichier, const wchar_t* pszRubriques, int nOptions);
  CXYString<char> HEnregistrementVersJSON(const wchar_t* pszFichier, const wchar_t* pszRubriques);

  // ---- Accounts, groups, rights, backups, tasks, schedules and the
  // cluster (db/lang/FacadeAdministration.cpp).
  bool HAjouteUtilisateur(const wchar_t* pszConnexion);
  bool HModifieUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur);
  bool HSupprimeUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur);
  bool HInfoUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur);
  CXYString<wchar_t> HListeUtilisateur(const wchar_t* pszConnexion);
  bool HRAZUtilisateur();
  bool HAjouteGroupe(const wchar_t* pszConnexion);
  bool HModifieGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe);
  bool HSupprimeGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe);
  bool HInfoGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe);
  CXYString<wchar_t> HListeGroupe(const wchar_t* pszConnexion);
  bool HRAZGroupe();
  bool HRAZClient();
  bool HInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase);
  bool HFinInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase);
  bool HModifieDroitServeur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszDroits,
                            const wchar_t* pszValeurs);
  bool HModifieDroitBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszDroits,
                                  const wchar_t* pszValeurs, const wchar_t* pszBase);
  bool HModifieDroitFichier(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszDroits,
                            const wchar_t* pszValeurs, const wchar_t* pszBase, const wchar_t* pszFichier);
  bool HModifieDroitVue(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszDroits,
                        const wchar_t* pszValeurs, const wchar_t* pszBase, const wchar_t* pszVue);
  CXYString<wchar_t> HInfoDroitServeur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                       const wchar_t* pszDroits, int nOptions);
  CXYString<wchar_t> HInfoDroitBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                             const wchar_t* pszDroits, const wchar_t* pszBase, int nOptions);
  CXYString<wchar_t> HInfoDroitFichier(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                       const wchar_t* pszDroits, const wchar_t* pszBase, const wchar_t* pszFichier,
                                       int nOptions);
  CXYString<wchar_t> HInfoDroitVue(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                   const wchar_t* pszDroits, const wchar_t* pszBase, const wchar_t* pszVue,
                                   int nOptions);
  int HSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszSource, const wchar_t* pszDestination, int nAvecIndex,
                  const wchar_t* pszDescription, IJaugeExec* piJauge);
  int HSauvegarde(const wchar_t* pszConnexion, CBackupDesc* pclSauvegarde);
  bool HAnnuleSauvegarde(const wchar_t* pszConnexion, int nId);
  CXYString<wchar_t> HInfoSauvegarde(const wchar_t* pszConnexion, int nId);
  CXYString<wchar_t> HInfoSauvegarde(const wchar_t* pszConnexion);
  bool HSupprimeSauvegarde(const wchar_t* pszConnexion, int nId);
  bool HRestaureSauvegarde(const wchar_t* pszConnexion, int nId);
  bool HRestaureSauvegarde(const wchar_t* pszConnexion, int nId, IJaugeExec* piJauge);
  bool HRestaureSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde);
  bool HRestaureSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde, IJaugeExec* piJauge);
  bool HRestaureSauvegarde(const wchar_t* pszConnexion, int nId, const wchar_t* psz1, const wchar_t* psz2);
  bool HRestaureSauvegarde(const wchar_t* pszConnexion, int nId, const wchar_t* psz1, const wchar_t* psz2,
                           IJaugeExec* piJauge);
  bool HRestaureSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde, const wchar_t* psz1,
                           const wchar_t* psz2);
  bool HRestaureSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde, const wchar_t* psz1,
                           const wchar_t* psz2, IJaugeExec* piJauge);
  bool HRestaureSauvegardeDiff(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde,
                               const wchar_t* pszSauvegarde2, IJaugeExec* piJauge);
  bool HRestaureSauvegardeDiff(const wchar_t* pszConnexion, int nId, int nId2, IJaugeExec* piJauge);
  bool HAjouteSauvegardePlanifiee(const wchar_t* pszConnexion, CBackupDesc* pcl);
  bool HModifieSauvegardePlanifiee(const wchar_t* pszConnexion, CBackupDesc* pcl);
  bool HSupprimeSauvegardePlanifie(const wchar_t* pszConnexion, int nId);
  IKLTableau* HListeSauvegardePlanifie(const wchar_t* pszConnexion);
  bool HExecuteSauvegardePlanifiee(const wchar_t* pszConnexion, int nId, int nDrapeau);
  bool HAjouteOptimisationPlanifiee(const wchar_t* pszConnexion, COptimisationPlanifiee* pcl);
  bool HModifieOptimisationPlanifiee(const wchar_t* pszConnexion, COptimisationPlanifiee* pcl);
  bool HSupprimeOptimisationPlanifiee(const wchar_t* pszConnexion, int nId);
  IKLTableau* HListeOptimisationPlanifiee(const wchar_t* pszConnexion);
  bool HAjoutePlanification(const wchar_t* pszConnexion, CKLTask* pcl);
  bool HAjoutePlanification(const wchar_t* pszConnexion, COptimisationPlanifiee* pcl);
  bool HAjoutePlanification(const wchar_t* pszConnexion, CBackupDesc* pcl);
  bool HAjoutePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pcl);
  bool HModifiePlanification(const wchar_t* pszConnexion, CKLTask* pcl);
  bool HModifiePlanification(const wchar_t* pszConnexion, COptimisationPlanifiee* pcl);
  bool HModifiePlanification(const wchar_t* pszConnexion, CBackupDesc* pcl);
  bool HModifiePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pcl);
  bool HSupprimePlanification(const wchar_t* pszConnexion, CKLTask* pcl);
  bool HSupprimePlanification(const wchar_t* pszConnexion, COptimisationPlanifiee* pcl);
  bool HSupprimePlanification(const wchar_t* pszConnexion, CBackupDesc* pcl);
  bool HSupprimePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pcl);
  bool HExecutePlanification(const wchar_t* pszConnexion, CKLTask* pcl);
  bool HExecutePlanification(const wchar_t* pszConnexion, COptimisationPlanifiee* pcl);
  bool HExecutePlanification(const wchar_t* pszConnexion, CBackupDesc* pcl, int nDrapeau);
  bool HExecutePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pcl);
  IKLTableau* HListePlanification(const wchar_t* pszConnexion, int nGenre);
  int HAjouteTache(const wchar_t* pszConnexion, CKLTask* pcl);
  bool HModifieTache(const wchar_t* pszConnexion, int nId, CKLTask* pcl);
  bool HSupprimeTache(const wchar_t* pszConnexion, int nId);
  CXYString<wchar_t> HListeTache(const wchar_t* pszConnexion);
  int HActiveTache(const wchar_t* pszConnexion, int nId, int nEtat);
  int HActiveTache(const wchar_t* pszConnexion, int nId);
  bool HClusterDemarre(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse);
  bool HClusterArrete(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse);
  int HClusterEtat(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse);
  CXYString<wchar_t> HClusterInfoNoeud(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse);
  bool HClusterAjouteNoeud(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse, const wchar_t* pszNoeud);
  bool HClusterSupprimeNoeud(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse, const wchar_t* pszNoeud);
  bool HClusterIgnoreSynchro(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse, const wchar_t* pszNoeud);
  CXYString<wchar_t> HClusterParametre(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse, int nParametre,
                                       const CAny* pclValeur);
  CXYString<wchar_t> HClusterInfoSynchronisation(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                                 const wchar_t* pszNoeud);
  CXYString<wchar_t> HClusterInfoErreurSynchronisation(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                                       const wchar_t* pszNoeud);
  bool HDupliqueBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase, IJaugeExec* piJauge);
  bool HMiseAJourVue(const wchar_t* pszConnexion, const wchar_t* pszVue, int nDrapeau);
  // The old task syntax: a task of the context's task record (variables 84
  // to 91) that runs the procedure with the call's arguments from the third
  // on; 0 when the task cannot be made (the component's error says why).
  int HAjouteTache(const wchar_t* pszConnexion, const wchar_t* pszProcedure);
  bool HChangeMotDePasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse);
  // False without a context.
  bool HErreurMotDePasse();

  // ---- replication, server views, full-text lists, the server's
  // parameters and the later functions (db/lang/FacadeReplication.cpp)
  bool HRSAjouteConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig, int nDrapeau, IJaugeExec* piJauge);
  bool HRSModifieConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig);
  bool HRSSupprimeConfig(const wchar_t* pszConnexion, int nId, int nOption);
  bool HRSSupprimeConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig, int nOption);
  IKLTableau* HRSListeConfig(const wchar_t* pszConnexion, int nOption);
  // The text (argument 4) is null when the language gave the null value.
  bool HRSInit(const wchar_t* pszConnexion, int nMode, int nNumero, const wchar_t* pszMotDePasse, int nNumero2,
               int nNumero3);
  bool HRSDeclenche(const wchar_t* pszConnexion, int nNumero);
  CXYString<wchar_t> HRSInfo(const wchar_t* pszConnexion);
  CXYString<wchar_t> HInfoVue(const wchar_t* pszConnexion, const wchar_t* pszVue, int nGenre);
  bool HRafraichitVue(const wchar_t* pszConnexion, const wchar_t* pszVue, int nOptions);
  IKLTableau* HFTListeMot(const wchar_t* pszFichier, const wchar_t* pszIndex);
  CXYString<wchar_t> HListeSynonyme(const wchar_t* pszFichier, const wchar_t* psz1, const wchar_t* psz2,
                                    const wchar_t* psz3);
  CXYString<wchar_t> HListeMotVide(const wchar_t* pszFichier, const wchar_t* psz1, const wchar_t* psz2,
                                   const wchar_t* psz3);
  // Options 256 when omitted; the texts null.
  CXYString<wchar_t> HListeIndexFullText(const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                         const wchar_t* pszMotDePasse, int nOptions);
  CXYString<wchar_t> HListeIndexFullText(const wchar_t* pszFichier, const wchar_t* pszAnalyse, int nOptions);
  CXYString<wchar_t> HListeIndexFullText(const wchar_t* pszFichier, int nOptions);
  // The parameter functions; without a connection they raise 73269 and ask
  // no context (HChargeParametre excepted: the engine reads its text as the
  // connection's name).
  bool HSauveParametre(const wchar_t* pszConnexion, const wchar_t* pszNom, const CAny* pclValeur);
  bool HSauveParametre(const wchar_t* pszNom, const CAny* pclValeur);
  CAny HChargeParametre(const wchar_t* pszConnexion, const wchar_t* pszNom, const CAny* pclDefaut);
  CAny HChargeParametre(const wchar_t* pszTexte, const CAny* pclValeur);
  bool HSupprimeParametre(const wchar_t* pszConnexion, const wchar_t* pszNom);
  bool HSupprimeParametre(const wchar_t* pszNom);
  CXYString<wchar_t> HListeParametre(const wchar_t* pszConnexion);
  CXYString<wchar_t> HListeParametre();
  bool HSupprimeTout(const wchar_t* pszFichier);
  CXYString<wchar_t> HDbg(const wchar_t* pszConnexion, int nNumero, const wchar_t* pszTexte);
  // Not offered by this engine: 72321.
  bool __HAnalyseLog(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3, int nNumero,
                     CXYString<wchar_t>* ps1, CXYString<wchar_t>* ps2, CXYString<wchar_t>* ps3,
                     CXYString<wchar_t>* ps4, CXYString<wchar_t>* ps5, IJaugeExec* piJauge);
  CXYString<wchar_t> HInfoAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse);
  CXYString<wchar_t> HListePersoDossier(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse);
  // The options gain bit 0 when a password is given; a text the language
  // gave as the null value (arguments 3 and 4) reaches the engine as null.
  bool HModifieStructure(const wchar_t* pszFichier, int nOptions, const wchar_t* pszMotDePasse,
                         const wchar_t* pszRepertoire, IJaugeExec* piJauge);
  bool HModifieStructure(const wchar_t* pszFichier, int nOptions);
  bool HModifieStructure(const wchar_t* pszFichier);
  bool HEnregistre(const wchar_t* pszFichier, long long llOptions);
  int HCompareRubrique(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur1,
                       const CAny* pclValeur2);
  // False, and no error: the engine has nothing to synchronise.
  bool HSynchroniseFichier(const wchar_t* pszFichier);

 private:
  // The rights functions' shared forms: kind 1 the server, 2 a database,
  // 4 a file, 8 a view.
  bool __bHModifieDroit(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, int nObjet,
                        const wchar_t* pszDroits, const wchar_t* pszValeurs, const wchar_t* pszBase,
                        const wchar_t* pszFichier);
  // User error n raised to the machine without asking for a context;
  // false.
  bool __bErreurSansContexte(unsigned int nSite, unsigned int n);
  // A text that the engine builds into a shared string; empty on failure.
  template <typename F>
  CXYString<wchar_t> __sTexteConstruit(F&& fOperation) {
    CXYString<wchar_t> s;
    IQBContextExtended* pi = piGetContexte();
    if (pi == nullptr) return s;
    if (!fOperation(*pi, s)) {
      s.Vide();
      __CoordinateError();
    }
    return s;
  }
  CXYString<wchar_t> __sHInfoDroit(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, int nObjet,
                                   const wchar_t* pszDroits, int nOptions, const wchar_t* pszBase,
                                   const wchar_t* pszFichier);
  // The family rule with a boolean answer: false without a context; a
  // false answer hands the error over.
  template <typename F>
  bool __bAppel(F&& fOperation) {
    IQBContextExtended* pi = piGetContexte();
    if (pi == nullptr) return false;
    if (fOperation(*pi)) return true;
    __CoordinateError();
    return false;
  }
  // The same for an operation that answers through its first argument: the
  // value pre-set to xNeutre, as the engine left it.
  template <typename T, typename F>
  T __xSortie(T xNeutre, F&& fOperation) {
    IQBContextExtended* pi = piGetContexte();
    if (pi == nullptr) return xNeutre;
    T x = xNeutre;
    if (!fOperation(*pi, &x)) __CoordinateError();
    return x;
  }
  // A text that the engine allocated, copied into a shared string; the
  // engine's text is released on every path.
  template <typename F>
  CXYString<wchar_t> __sTexteMoteur(F&& fOperation) {
    return __sTexteMoteurDe<wchar_t>(static_cast<F&&>(fOperation));
  }
  // The same for an 8-bit text.
  template <typename F>
  CXYString<char> __sTexteMoteurA(F&& fOperation) {
    return __sTexteMoteurDe<char>(static_cast<F&&>(fOperation));
  }
  // Both, by the text's character type (FacadeTexte.h).
  template <typename C, typename F>
  CXYString<C> __sTexteMoteurDe(F&& fOperation);
  // A composite-key search: the key value built from the components, then
  // the search with it; the value is destroyed on every path.
  template <typename F>
  bool __bRechercheComposite(const wchar_t* pszFichier, const wchar_t* pszCle, const STTabAny& stValeurs,
                             F&& fRecherche);
  // The filters' shared builder (kind 0 starts with, 1 between, 2
  // identical) over the call's arguments from the third on.
  CXYString<wchar_t> __kldstrHFiltreXXX(const wchar_t* pszFichier, const wchar_t* pszCle, int nGenre);
  // The call's arguments from nFixes + 1 on as dynamic values (none when the
  // call has no more); false when one cannot be read.
  bool __bValeursAppel(int nFixes, std::unique_ptr<CAny[]>* ptabValeurs, unsigned int* pnNombre);
  // HFiltre over composite bounds, each built into one key value first.
  CXYString<wchar_t> __kldstrHFiltreComposite(const wchar_t* pszFichier, const wchar_t* pszCle, const STTabAny* pstMin,
                                              const STTabAny* pstMax, const STManipAUB* pstCondition);
  bool __bHExecuteRequete(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode, int nFixes,
                          bool bValeurs);

  // The shared builders of the key value (bAnsi for the engine's ANSI
  // conversion), the record date and a conversion's bytes.
  CKLBIN __klbinHConstruitValCle(const wchar_t* pszFichier, const wchar_t* pszCle, int nAnsi);
  CXYString<wchar_t> __kldstrHDateEnreg(const wchar_t* pszFichier, long long llNumero);
  bool __bRegenereFichier(bool bServeur, const wchar_t* pszConnexion, const wchar_t* pszFichier,
                          const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut,
                          const wchar_t* pszFin, int nJauges, IJaugeExec* piJauge1, IJaugeExec* piJauge2);
  template <typename F>
  bool __bConversion(CXYString<char>* pclCible, int nOctets, F&& fOperation);
  // The text of argument nArgument (from 1), or null when the language
  // passed the null value for it.
  const wchar_t* __pszSaufNull(int nArgument, const wchar_t* psz);
  // SQLExecVJR's values and SQLAssocie's variables, read from the call's
  // parameters 2 on (nothing called when one cannot be read).
  int __nSQLExecVJR(const wchar_t* pszRequete);
  // HConnecte with its extra values read from the call (none when the call
  // has seven arguments or fewer).
  bool __bHConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                    const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces, int nTest, bool bExtras);
  bool __bSQLAssocie(const wchar_t* pszRequete);
  // A value read by an SQL column operation; empty on failure.
  template <typename F>
  CAny __clValeurSQL(F&& fOperation);

  CXYString<wchar_t> m_tabTextesVariables[kNB_TEXTES_VARIABLES];
};

}  // namespace vj

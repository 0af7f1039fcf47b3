// A neutral engine context for tests: every operation of the engine context
// interface answers failure (false, null, 0, or 2 for a three-way answer)
// and does nothing else; the reserved ones do nothing as everywhere. Fakes
// derive from it and serve only the operations their tests need.
#pragma once

#include "include/IQBContextExtended.h"

namespace vj::test {

// Gives test fakes a base in which the engine operations are already overridden, so that a fake
// writes only the methods its test drives. It holds no data, and no method reads an argument,
// writes through a pointer or calls another method; an answer depends neither on earlier calls nor
// on their order. What a caller passed to receive a result keeps the value it had. Operations that
// belong together, such as save and restore or first and next, are not linked: a fake that serves
// one and leaves out its partner still gets the constant answer from the partner.
class CQBContextNeutre : public IQBContextExtended {
 public:
  // Declared virtual at this level, so deleting a derived fake through a CQBContextNeutre pointer
  // runs the fake's own destructor and releases its members. Without an override mark the line
  // compiles whether or not the interface has a virtual destructor; deletion through an interface
  // pointer relies on the interface's own declaration.
  virtual ~CQBContextNeutre() = default;

  // The override mark on the methods ties them to the interface: when a signature changes there,
  // the line here stops compiling instead of turning into an unrelated method. The order of the
  // lines is free, since an override takes the place of its base declaration wherever it is
  // written.
  int nGetVersion() override { return 0; }
  // Version and compatibility are both 0, whereas CParametresNommes gives 1 for both. Code that
  // asks for a minimum, for example nGetVersion() >= 1, sees the condition fail with this context,
  // so a test of the other branch needs a fake with its own number.
  int nGetCompatSince() override { return 0; }
  int nGetDllNum() override { return 0; }
  // No count is kept: ExternalAddRef, further down, does nothing, and this gives 0 even when two
  // references were taken and one is given back. The object is not deleted here, so its life
  // belongs to whoever made it, and a 0 does not mean that it is gone.
  int nExternalRelease() override { return 0; }
  bool bUpdateRecordToVJQB(const wchar_t*, const void*, unsigned int) override { return false; }
  bool bUpdateRecordFromVJQB(const wchar_t*, void*, unsigned int) override { return false; }
  // Has no return value to show that nothing was done, and the buffer is left without even a
  // terminating zero. A caller that reads the name afterwards sees what the buffer held before, so
  // it must already hold a terminated string.
  void GetLastUsedTable(wchar_t*) override {}
  // Frees nothing. That matches the operations here, which hand out no memory; a fake that
  // overrides one of them to return allocated memory has to override this too, or release the
  // blocks itself when it ends.
  void FreeMemory(void*) override {}
  bool bSetMemoData(const wchar_t*, const wchar_t*, const void*, unsigned int) override { return false; }
  // The data pointer and the length both stay unwritten. Preset to null and 0 they are still null
  // and 0 after the call; without presets they are indeterminate, so the result must be tested
  // before either is used.
  bool bGetMemoData(const wchar_t*, const wchar_t*, const void**, unsigned int*) override { return false; }
  // No failure is recorded anywhere: after bHAjoute has returned false, this still returns false.
  // Code that looks only here, and not at the result of the operation itself, carries on as if the
  // operation had been done.
  bool bError() override { return false; }
  bool bHActiveFiltre(const wchar_t*, const wchar_t*) override { return false; }
  bool bHAjoute(const wchar_t*, unsigned int) override { return false; }
  bool bHAlias(const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHAnnuleAlias(const wchar_t*) override { return false; }
  bool bHAnnuleDeclaration(const wchar_t*) override { return false; }
  bool bHAnnuleRecherche(const wchar_t*, const wchar_t*) override { return false; }
  bool bHAttacheMemo(const wchar_t*, const wchar_t*, const wchar_t*, int, const wchar_t*) override { return false; }
  bool bHAvance(const wchar_t*, const wchar_t*, long long, unsigned int) override { return false; }
  bool bHBloqueFichier(const wchar_t*, unsigned int) override { return false; }
  bool bHBloqueNumEnr(const wchar_t*, long long, unsigned int) override { return false; }
  bool bHChangeCle(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  // This operation and several others have namesakes in CContexteJournal with the opposite
  // default: that class records the call and answers true unless it is the one named in m_sEchec.
  // Here the answer is false and no trace is left, so a test that must know whether the call was
  // made has to override it.
  bool bHChangeNom(const wchar_t*, const wchar_t*) override { return false; }
  bool bHChangeRep(const wchar_t*, const wchar_t*) override { return false; }
  bool bHPrepareRequeteSQL(const wchar_t*, const wchar_t*, int, const wchar_t*) override { return false; }
  // The arguments after the third are not read, and the declaration gives neither their number nor
  // their types: a fake that overrides this form needs a rule shared with its caller to know how
  // many to fetch with va_arg. The ellipsis also drops type checking, and a float passed there
  // arrives as a double.
  bool bHConstruitValCle(CAny*, const wchar_t*, const wchar_t*, ...) override { return false; }
  bool bHCopieEnreg(const wchar_t*, const wchar_t*, void*, void*, int) override { return false; }
  bool bHCreation(const wchar_t*, const wchar_t*) override { return false; }
  // Takes two strings, while the operation of the same name in CContexteJournal takes a string and
  // an int. The two classes implement different interfaces, so a body cannot be carried over as it
  // stands: with the other parameter list, override would not compile here.
  bool bHCreationSiInexistant(const wchar_t*, const wchar_t*) override { return false; }
  bool bHCreeStructureExterne(const wchar_t*, const wchar_t*, const wchar_t*, int,
                              unsigned int) override { return false; }
  bool bHCreeVue(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int,
                 unsigned int) override { return false; }
  bool bHDeclare(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHDeclareExterne(const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHDebloqueFichier(const wchar_t*) override { return false; }
  bool bHDebloqueNumEnr(const wchar_t*, long long) override { return false; }
  bool bHDernier(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHDesactiveFiltre(const wchar_t*, const wchar_t*) override { return false; }
  bool bHDetruitVue(const wchar_t*) override { return false; }
  bool bHEcrit(const wchar_t*, long long, unsigned int) override { return false; }
  bool bHEffaceVue(const wchar_t*) override { return false; }
  bool bHEffaceVueIndex(const wchar_t*) override { return false; }
  // Two answers travel separately: the return value tells whether the operation worked, and the
  // caller's bool would carry the finding. With bool b = true before the call, the call returns
  // false and b is still true, so b means nothing when the result is false. The same holds for the
  // other methods that take a bool pointer to fill.
  bool bHEnDehors(bool*, const wchar_t*) override { return false; }
  bool bHErreur(int*, int) override { return false; }
  bool bHErreurBlocage(bool*) override { return false; }
  bool bHErreurDoublon(bool*) override { return false; }
  // A wchar_t** asks for a string to be handed back. Nothing is allocated or assigned, so a caller
  // that releases the string whatever the result must have set its pointer before the call. A fake
  // that serves such a method must also settle who releases the string, since FreeMemory here does
  // nothing with it.
  bool bHErreurInfo(wchar_t**, int) override { return false; }
  bool bHErreurIntegrite(bool*) override { return false; }
  bool bHErreurMotDePasse(bool*) override { return false; }
  bool bEspaceSignificatif(bool*, const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHEtat(int*, const wchar_t*, long long) override { return false; }
  bool bHExecuteVue(const wchar_t*, const wchar_t*) override { return false; }
  // The gauge is not touched, so a null one is accepted and a real one reports no step. A test
  // that watches the progress of an export or import needs a fake that drives the gauge itself
  // before it returns.
  bool bHExporteXML(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                    IGaugeControl*) override { return false; }
  bool bHExtraitMemo(const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHFerme(const wchar_t*) override { return false; }
  bool bHFermeAnalyse() override { return false; }
  // This form takes its two values as untyped pointers, each followed by an int; another form
  // further down takes them as CAny. A fake that overrides one of them hides the other for calls
  // made through the fake's own type, though calls through the interface still find both. A using
  // declaration for CQBContextNeutre::bHFiltre in the fake brings the hidden one back.
  bool bHFiltre(wchar_t**, const wchar_t*, const wchar_t*, const void*, int, const void*, int,
                const wchar_t*) override { return false; }
  bool bHFiltreCondition(wchar_t**, const wchar_t*, const wchar_t*) override { return false; }
  // The false is a failed call and not a finding: a finding would come with true and a value
  // written to the signed char, whose type leaves room for more than two of them. Code that takes
  // a false result as "no such file" mixes up the two.
  bool bHFichierExiste(const wchar_t*, signed char*) override { return false; }
  bool bHFichierPosition(wchar_t*, int, int) override { return false; }
  bool bHFusionneVue(const wchar_t*, const wchar_t*, const wchar_t*, int, const wchar_t*, const wchar_t*, int,
                     unsigned int) override { return false; }
  bool bHGereDoublon(bool*, const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHGereIntegrite(bool*, const wchar_t*, const wchar_t*, int, int) override { return false; }
  bool bHGereJournal(bool*, int, const wchar_t*) override { return false; }
  bool bHGereMemo(int*, const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHGereREP(bool*, bool, const wchar_t*, void*) override { return false; }
  bool bHImporteTexte(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                      IGaugeControl*) override { return false; }
  bool bHInfoGene(const wchar_t*) override { return false; }
  bool bHInfoIndex(const wchar_t*, const wchar_t*) override { return false; }
  bool bHInfoMemo(wchar_t**, const wchar_t*, const wchar_t*) override { return false; }
  bool bHExecuteRequeteSQL(const wchar_t*, const wchar_t*, int, const wchar_t*) override { return false; }
  bool bHInfoRubrique(wchar_t**, const wchar_t*, const wchar_t*) override { return false; }
  // Differs from the form above only in the type of the third argument. A literal 0 there is an
  // int and picks this form, while nullptr or a string picks the one above, so a null name has to
  // be written as nullptr.
  bool bHInfoRubrique(wchar_t**, const wchar_t*, int) override { return false; }
  bool bHLibere(const wchar_t*) override { return false; }
  bool bHLiberePosition(int) override { return false; }
  bool bHListeAnalyse(wchar_t**, const wchar_t*, const wchar_t*) override { return false; }
  bool bHListeCle(wchar_t**, const wchar_t*, unsigned int) override { return false; }
  // The number of arguments chooses between the two forms, three or five. No default values are
  // declared here, so a call with four matches neither when it is made through this class.
  // bHListeFichier, with two or four, and bHListeRubrique, with three or five, follow the same
  // pattern.
  bool bHListeCle(wchar_t**, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHListeFichier(wchar_t**, int) override { return false; }
  bool bHListeFichier(wchar_t**, const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHListeLiaison(wchar_t**, const wchar_t*, const wchar_t*, const wchar_t*,
                      unsigned int) override { return false; }
  bool bHListeREP(wchar_t**, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHListeRubrique(wchar_t**, const wchar_t*, int) override { return false; }
  bool bHListeRubrique(wchar_t**, const wchar_t*, const wchar_t*, const wchar_t*,
                       unsigned int) override { return false; }
  bool bHListeTrigger(wchar_t**, const wchar_t*, const wchar_t*, const wchar_t*,
                      unsigned int) override { return false; }
  bool bHLit(const wchar_t*, long long, unsigned int) override { return false; }
  bool bHLitDernier(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHLitPrecedent(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  // A reading loop that stops on a false result ends before its first turn. If a fake overrides
  // this but not bHLitSuivant, such a loop sees a table of exactly one record. A loop that ignores
  // the results and waits for bHEnDehors to set its bool does not end at all, as that bool stays
  // unwritten.
  bool bHLitPremier(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  // The value sought is an untyped pointer with an int after it, five arguments in all; the CAny
  // form further down has four. A fake written for code that uses both must override both, and
  // each has to decide for itself how to read the value.
  bool bHLitRechercheDernier(const wchar_t*, const wchar_t*, const void*, int, unsigned int) override { return false; }
  bool bHLitRecherchePremier(const wchar_t*, const wchar_t*, const void*, int, unsigned int) override { return false; }
  bool bHLitSuivant(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHMode(int*, const wchar_t*, int, int) override { return false; }
  bool bHModifie(const wchar_t*, long long, unsigned int) override { return false; }
  // The count is not set to 0: a variable preset to -1 is still -1 afterwards. A test of a table
  // without records needs a fake that writes 0 and returns true, because false says that no count
  // could be had.
  bool bHNbEnr(long long*, const wchar_t*, unsigned int) override { return false; }
  bool bHNumEnr(long long*, const wchar_t*) override { return false; }
  bool bHNumEnrPosition(long long*, int) override { return false; }
  // Fails whatever the name, so code that opens before it reads stops here and does not reach the
  // reading methods. A fake for a reading test has to answer true here first if the code under
  // test opens through the context.
  bool bHOuvre(const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHOuvreAnalyse(const wchar_t*, const wchar_t*) override { return false; }
  bool bHPasse(const wchar_t*, const wchar_t*) override { return false; }
  bool bHPositionCourante(int*, const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHPositionne(const wchar_t*, const wchar_t*, int, int) override { return false; }
  bool bHPoste(int) override { return false; }
  bool bHPrecedent(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHPremier(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHRaye(const wchar_t*, long long, unsigned int) override { return false; }
  bool bHRAZ(const wchar_t*, const wchar_t*) override { return false; }
  bool bHRechercheDernier(const wchar_t*, const wchar_t*, const void*, int, unsigned int) override { return false; }
  bool bHRecherchePremier(const wchar_t*, const wchar_t*, const void*, int, unsigned int) override { return false; }
  bool bHRecule(const wchar_t*, const wchar_t*, long long, unsigned int) override { return false; }
  bool bHRecupereEnregistrement(wchar_t**, const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHRecupereRubrique(wchar_t**, const wchar_t*, unsigned int, int, const wchar_t*) override { return false; }
  bool bHRegenereFichier(const wchar_t*, const wchar_t*, const wchar_t*, int, const wchar_t*, const wchar_t*,
                         IGaugeControl*, IGaugeControl*) override { return false; }
  bool bHReindexe(const wchar_t*, const wchar_t*, const wchar_t*, int, IGaugeControl*) override { return false; }
  bool bHRetourPosition(int, int) override { return false; }
  // No number is made: the caller's int stays as it was, and bHRetourPosition answers false for
  // whatever number it gets. A fake that overrides the save alone hands out numbers that nothing
  // accepts afterwards, so bHRetourPosition and bHLiberePosition belong in the same fake when the
  // code uses them.
  bool bHSauvePosition(int*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHStatCalcule(const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHStatDate(wchar_t**, const wchar_t*, const wchar_t*) override { return false; }
  bool bHStatHeure(wchar_t**, const wchar_t*, const wchar_t*) override { return false; }
  bool bHStatNbDoublon(long long*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHStatNbEnr(long long*, const wchar_t*, const wchar_t*) override { return false; }
  // Seven arguments here, with an int after each untyped bound; five in the CAny form further
  // down. The count of arguments alone picks the form, so taking out the two ints while changing
  // the bounds to CAny moves a call from one override to the other.
  bool bHStatNbEnrIntervalle(long long*, const wchar_t*, const wchar_t*, const void*, int, const void*,
                             int) override { return false; }
  bool bHSubstRep(const wchar_t*, const wchar_t*) override { return false; }
  bool bHSuivant(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHSupprime(const wchar_t*, long long) override { return false; }
  bool bHTrieVue(const wchar_t*, const wchar_t*) override { return false; }
  bool bHTrouve(bool*, const wchar_t*) override { return false; }
  bool bHVerifieIndex(int*, const wchar_t*, const wchar_t*, IGaugeControl*) override { return false; }
  bool bHVersion(int*, const wchar_t*) override { return false; }
  bool bHVersRubrique(const wchar_t*, unsigned int, int, const wchar_t*, const wchar_t*) override { return false; }
  bool bHVueVersFichier(const wchar_t*) override { return false; }
  // The int pointer in front is a second result beside the returned bool and stays unwritten. The
  // names ending in _55 are methods of their own and not overloads: overriding bHCopieEnreg
  // changes nothing in what bHCopieEnreg_55 answers, so a fake must override the one its caller
  // really uses.
  bool bHCopieEnreg_55(int*, const wchar_t*, const wchar_t*, bool) override { return false; }
  bool bHNbEnr_55(long long*, const wchar_t*) override { return false; }
  bool bHNbSup_55(long long*, const wchar_t*) override { return false; }
  bool bHDejaBloque(bool*) override { return false; }
  bool bHDoublon(bool*) override { return false; }
  bool bHReindexe_55(int*, const wchar_t*, const wchar_t*, const wchar_t*, int,
                     IGaugeControl*) override { return false; }
  bool bHCreeVue_55(int*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int,
                    unsigned int) override { return false; }
  bool bHRetourPosition_55(const wchar_t*) override { return false; }
  bool bHTrieVue_55(int, int, bool) override { return false; }
  bool bHImporteTexte_55(int*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                         IGaugeControl*) override { return false; }
  bool bHAlias_55(int*, const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHCreeVueDeVue_55(int*, int, int, unsigned int, const wchar_t*) override { return false; }
  void ExternalAddRef() override {}
  bool bHSubstNom(const wchar_t*, const wchar_t*) override { return false; }
  bool bHAssigne(const wchar_t*, const wchar_t*) override { return false; }
  // The char buffer receives nothing in this group of methods, so a caller that ignores the result
  // goes on with its old content. The letter is part of the name, and an argument is converted to
  // the type of the method called: an override of bHConvertE that is given 70000 receives 4464 in
  // a 16-bit short.
  bool bHConvertC(char*, unsigned char) override { return false; }
  bool bHConvertD(char*, double) override { return false; }
  bool bHConvertE(char*, short) override { return false; }
  bool bHConvertL(char*, int) override { return false; }
  bool bHConvertM(char*, const void*) override { return false; }
  bool bHConvertP(char*, const void*) override { return false; }
  bool bHConvertR(char*, float) override { return false; }
  bool bHConvertU(char*, short) override { return false; }
  bool bHConvertV(char*, char) override { return false; }
  // To a caller this looks like any other failed read: bHErreurBlocage, asked afterwards, returns
  // false and leaves its bool as it was. A test of code that handles a locked record can keep this
  // read as it is and override the error question, to return true and set its bool.
  bool bHLitBloque(const wchar_t*, long long) override { return false; }
  bool bHLitDernierBloque(const wchar_t*, const wchar_t*) override { return false; }
  bool bHLitDernierSansBloquer(const wchar_t*, const wchar_t*) override { return false; }
  bool bHLitPrecedentBloque(const wchar_t*, const wchar_t*) override { return false; }
  bool bHLitPrecedentSansBloquer(const wchar_t*, const wchar_t*) override { return false; }
  bool bHLitPremierBloque(const wchar_t*, const wchar_t*) override { return false; }
  bool bHLitPremierSansBloquer(const wchar_t*, const wchar_t*) override { return false; }
  // Four arguments choose this untyped form, three the CAny form further down. A CAny pointer
  // converts to const void* silently, so bHLitRecherche(f, k, pclAny, 0) compiles and passes the
  // address of the CAny object as raw data. The same four arguments given to bHLitRecherchePremier
  // pick its CAny form, so a call cannot be moved from one to the other without a check.
  bool bHLitRecherche(const wchar_t*, const wchar_t*, const void*, int) override { return false; }
  bool bHLitRechercheBloque(const wchar_t*, const wchar_t*, const void*, int) override { return false; }
  bool bHLitRechercheSansBloquer(const wchar_t*, const wchar_t*, const void*, int) override { return false; }
  bool bHLitSansBloquer(const wchar_t*, long long) override { return false; }
  bool bHLitSuivantBloque(const wchar_t*, const wchar_t*) override { return false; }
  bool bHLitSuivantSansBloquer(const wchar_t*, const wchar_t*) override { return false; }
  bool bHRecherche(const wchar_t*, const wchar_t*, const void*, int) override { return false; }
  bool bHRechercheBloque(const wchar_t*, const wchar_t*, const void*, int) override { return false; }
  bool bHRechercheSansBloquer(const wchar_t*, const wchar_t*, const void*, int) override { return false; }
  bool bHMigreCleComposeeReliee(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                                IGaugeControl*) override { return false; }
  bool bHActiveTrigger(const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHDetruitTrigger(const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHTransactionLibere(const wchar_t*) override { return false; }
  bool bHGereTransaction(const wchar_t*, bool) override { return false; }
  // No transaction state exists: begin, end and cancel each give false on their own, in whatever
  // order they are called. Code that cancels only after a successful begin makes no second call,
  // so a test of the cancel path needs a begin that answers true and an override of
  // bHTransactionAnnule that records the call.
  bool bHTransactionDebut(const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHTransactionFin(const wchar_t*) override { return false; }
  bool bHTransactionAnnule(const wchar_t*, const wchar_t*) override { return false; }
  bool bHInterditModif(const wchar_t*) override { return false; }
  bool bHFinInterditModif(const wchar_t*) override { return false; }
  // No lock is held after this, and code that unlocks only what it has locked does not call
  // bHFinVerrou. A fake that answers true here has to override bHFinVerrou as well, since that one
  // goes on returning false.
  bool bHDebutVerrou() override { return false; }
  bool bHFinVerrou() override { return false; }
  bool bHSecurite(int*, const wchar_t*, int) override { return false; }
  bool bHAliasExterne(int*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHGereTrigger(int*, int) override { return false; }
  bool bHImporteXML(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                    IGaugeControl*) override { return false; }
  bool bHDesactiveTrigger(const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHNbEssais(int*, const wchar_t*, int) override { return false; }
  bool bHDeclareExterneOLEDB(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                             const wchar_t*, int) override { return false; }
  bool bHConnecte(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int, int,
                  const wchar_t* const*, int) override { return false; }
  bool bGetPathJnlSave(wchar_t**, const wchar_t*) override { return false; }
  bool bBackupJnlSave(const wchar_t*, const wchar_t*) override { return false; }
  bool bDeleteJnlSave(const wchar_t*) override { return false; }
  bool bHListeFichierNA(wchar_t**, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int,
                        unsigned int) override { return false; }
  bool bHOuvreConnexion(const wchar_t*) override { return false; }
  bool bHFermeConnexion(const wchar_t*) override { return false; }
  bool bHChangeConnexion(const wchar_t*, const wchar_t*) override { return false; }
  bool bHOuvreNouvelleConnexion(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                                const wchar_t*, int, const wchar_t*, unsigned int) override { return false; }
  bool bSQLTransaction(int*, int, const wchar_t*) override { return false; }
  bool bHVersFichier(const wchar_t*, const wchar_t*) override { return false; }
  // Has the same parameter types in the same order as bHOuvreNouvelleConnexion: six strings, an
  // int, a string and an unsigned int. The compiler cannot notice two strings swapped, so a test
  // that checks the order should give a different text to each. CContexteJournal's version ends in
  // an int and leaves that last argument out of its record.
  bool bHDecritConnexion(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                         int, const wchar_t*, unsigned int) override { return false; }
  bool bHDiagnostiqueConnexion(wchar_t**, const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHListeProvider(wchar_t**) override { return false; }
  bool bHCreationSiInexistantOptimise(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHOptimise(const wchar_t*, const wchar_t*) override { return false; }
  bool bHSupprimeEx(const wchar_t*, long long, unsigned int) override { return false; }
  bool bHListeConnexion(wchar_t**, unsigned int) override { return false; }
  bool bHChangeRepJournal(const wchar_t*, unsigned int) override { return false; }
  bool bHLitRechercheEx(const wchar_t*, const wchar_t*, const void*, int, unsigned int) override { return false; }
  bool bHRechercheEx(const wchar_t*, const wchar_t*, const void*, int, unsigned int) override { return false; }
  bool bHTransactionInterrompue(const wchar_t*) override { return false; }
  bool bHPosteTrs(const wchar_t*) override { return false; }
  bool bHCreationJNL(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                     unsigned int) override { return false; }
  bool bHCreationSiInexistantOptimiseJNL(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                                         unsigned int) override { return false; }
  bool bHChangeRepJournalEx(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHVerifieStructure(int*, const wchar_t*, int) override { return false; }
  bool bHJournalInfo(const wchar_t*) override { return false; }
  // Gives 0 and deletes nothing, like nExternalRelease, but is a separate method: a fake that
  // counts references has to override both together with ExternalAddRef, or its count misses the
  // releases made through the other one.
  int Release() override { return 0; }
  bool bHJournalInfoEx(const wchar_t*, const wchar_t*) override { return false; }
  bool bHJournalRecree(const wchar_t*, unsigned int) override { return false; }
  bool bHReindexationEnCours(int*, const wchar_t*, IGaugeControl*) override { return false; }
  bool bSQLFormatColonneEx(wchar_t**, const wchar_t*, unsigned int) override { return false; }
  bool bHListeParamRequete(wchar_t**, const wchar_t*, unsigned int) override { return false; }
  bool bHEnregistrementVersXML(char**, const wchar_t*, const wchar_t*) override { return false; }
  // Shares its name with the variadic form. With a const CAny pointer in front only this one fits.
  // With a plain CAny pointer and five arguments the call is ambiguous: the variadic form fits the
  // first argument better, as no const is added, while this one fits the last two better, as a
  // match with an ellipsis ranks lowest.
  bool bHConstruitValCle(const CAny*, const wchar_t*, const wchar_t*, unsigned int, CAny*) override { return false; }
  bool bHErreurModification(CAny*, const wchar_t*, const wchar_t*, int, int) override { return false; }
  bool bHFiltre(wchar_t**, const wchar_t*, const wchar_t*, const CAny*, const CAny*,
                const wchar_t*) override { return false; }
  bool bHExecuteRequete(const wchar_t*, const wchar_t*, int, bool, unsigned int, CAny*) override { return false; }
  bool bHLitRechercheDernier(const wchar_t*, const wchar_t*, const CAny*, unsigned int) override { return false; }
  bool bHLitRecherchePremier(const wchar_t*, const wchar_t*, const CAny*, unsigned int) override { return false; }
  bool bHRechercheDernier(const wchar_t*, const wchar_t*, const CAny*, unsigned int) override { return false; }
  bool bHRecherchePremier(const wchar_t*, const wchar_t*, const CAny*, unsigned int) override { return false; }
  bool bHStatNbEnrIntervalle(long long*, const wchar_t*, const wchar_t*, const CAny*,
                             const CAny*) override { return false; }
  bool bHSurErreur(const wchar_t*, int, IVM*, const wchar_t*) override { return false; }
  // The earlier form differs only in its last parameter, a string instead of a CAny. A bare
  // nullptr converts to both equally well, so such a call is ambiguous and does not compile; the
  // null has to be cast to the type that is meant. bHRecupereRubrique has the same trait in its
  // first parameter.
  bool bHVersRubrique(const wchar_t*, unsigned int, int, const wchar_t*, const CAny*) override { return false; }
  bool bHRecupereRubrique(CAny*, const wchar_t*, unsigned int, int, const wchar_t*) override { return false; }
  // The description is neither read nor kept, so the caller can destroy it right after the call. A
  // fake that stores the pointer for a later check depends on the caller keeping the object alive;
  // copying the wanted values during the call avoids that.
  bool bHDecritFichier(IQBDataSourceDescription*) override { return false; }
  bool bHDecritRubrique(IQBDataSourceDescription*, IQBItemDescription*) override { return false; }
  bool bHDecritLiaison(IQBLinkDescription*) override { return false; }
  // Null is the sole sign of failure, as there is neither a bool nor an error argument. Code that
  // calls a method on the result has to test it first. The other methods here that return an
  // interface pointer give null in the same way.
  IQBItemData* piExternalGetItemData(const wchar_t*, const wchar_t*) override { return nullptr; }
  IQBDataSourceDescription* piExternalGetDataSourceDescription(const wchar_t*) override { return nullptr; }
  IQBDataSourceDescription* piExternalGetDataSourceDescriptionFromSourceEx(const wchar_t*, const wchar_t*,
                                                                           bool) override { return nullptr; }
  bool bInitTable_OBSOLETE(const wchar_t*, bool) override { return false; }
  bool bVJDPasswordProtected(const wchar_t*, bool*) override { return false; }
  // A caller cannot learn from here why an operation failed, and code that goes straight from a
  // false result to a method of this pointer dereferences null. A test of such a path overrides
  // this with the address of an error object the fake owns, as CContexteJournal does with
  // m_clErreur.
  CXError* pclGetError() override { return nullptr; }
  // After this the caller's CXError pointer is as it was, and passing it on to SetErrorContext or
  // FreeErrorContext changes nothing. A sequence of save, work and restore thus runs through
  // without effect; a test that checks the restored error needs the three methods served together.
  bool bGetErrorContext(CXError**) override { return false; }
  void SetErrorContext(CXError**) override {}
  void FreeErrorContext(CXError**) override {}
  // Opens an enumeration whose place is held in the caller's void pointer; bGetFICNext and
  // bGetFICClose take the address of such a pointer too. It is not written here, and a loop on the
  // result has no turn. A caller that closes in either case must therefore have preset the
  // pointer. A fake that serves this one needs the other two.
  bool bGetFICFirst(void**, const wchar_t*, const wchar_t*, bool, wchar_t*, int, wchar_t*, int, wchar_t*, int, int*,
                    CXError*) override { return false; }
  bool bGetFICNext(void**, wchar_t*, int, wchar_t*, int, wchar_t*, int, int*, CXError*) override { return false; }
  bool bGetFICClose(void**) override { return false; }
  bool bUpgradeFIC(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, const wchar_t*,
                   IGaugeControl*) override { return false; }
  bool bNbEnrNeedParse(bool*, const wchar_t*, const wchar_t*) override { return false; }
  bool bFICBelongToVJD(const wchar_t*, CXError*) override { return false; }
  bool bCloseDataSource(const wchar_t*) override { return false; }
  bool bGetREPFirst(void**, wchar_t*, int, wchar_t*, int, wchar_t*, int, int*, CXError*) override { return false; }
  bool bGetREPNext(void**, wchar_t*, int, wchar_t*, int, wchar_t*, int, int*, CXError*) override { return false; }
  bool bGetREPClose(void**) override { return false; }
  bool bCleanREP() override { return false; }
  bool bAddREP(const wchar_t*, const wchar_t*) override { return false; }
  // Keeps neither pointer, so piGetVM still gives null afterwards. Code that passes its IVM here
  // and later asks the context for it needs a fake that stores the pointer and returns it from
  // piGetVM.
  void AssistanceInit(IVM*, void*) override {}
  void AssistanceTerm() override {}
  bool bHLibereTablePosition(int) override { return false; }
  bool bHRetourTablePosition(int, unsigned int) override { return false; }
  // Table positions have methods of their own for saving, returning and releasing, apart from the
  // bHSauvePosition group. A fake that serves one group leaves the other at false, and if it
  // serves both with one numbering it has to make sure that a number from one group is not taken
  // for one of the other.
  bool bHSauveTablePosition(int*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHNumEnrTablePosition(long long*, int) override { return false; }
  bool bHFichierTablePosition(wchar_t*, int, int) override { return false; }
  bool bHCopieTablePosition(int*, int) override { return false; }
  bool bItemDataExist(const wchar_t*, const wchar_t*) override { return false; }
  // Gives 0 for a null, a known or an unknown name alike, so the result says nothing about the
  // name. A switch on it in the code under test takes its branch for 0, or the default branch when
  // it has none for 0.
  int eGetObjectType(const wchar_t*) override { return 0; }
  bool bSetProperty(const wchar_t*, int, int, const CAny*, CXError*) override { return false; }
  // A property passed to bSetProperty is not kept, so asking for it here with the same name and
  // numbers gives false and leaves the CAny unwritten. The error object is not filled either: a
  // caller that looks into it finds what was there before the call.
  bool bGetProperty(const wchar_t*, int, int, CAny*, CXError*) override { return false; }
  bool __bGetHSurErreur(const wchar_t*, int, void**) override { return false; }
  void __SetAllErrorTested() override {}
  bool bHInitRequeteEtat_OBSOLETE(const wchar_t*, const void*, const wchar_t*, int, bool, unsigned int,
                                  CAny*) override { return false; }
  // Gives back null and not the library it was passed, and keeps nothing of it: piGetKLLibrary
  // also answers null afterwards. Code that goes on with the returned pointer must cope with null,
  // or be tested with a fake that returns the library it expects.
  IKLLibrary* ComposanteInit(IKLLibrary*) override { return nullptr; }
  bool bHCreationEx(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  // Both long long results stay unwritten together. bSetIdAutoBounds and bGetIdAutoBounds further
  // down do not form a store either: setting the bounds 1 and 100 gives false, and reading them
  // back gives false with the caller's two variables unchanged.
  bool bGetNextIdAutoBounds(const wchar_t*, long long, long long*, long long*) override { return false; }
  // The caller's void pointer would hold the state of the read: bKL_HLitSuivant takes its address
  // as well, and so does KL_FreeParseCtx. Nothing is created here, and the free neither releases
  // the pointer nor sets it to null. A fake that allocates such a state has to override the free
  // with it.
  bool bKL_HLitPremier(void**, const wchar_t*, const wchar_t*, int) override { return false; }
  bool bKL_HLitSuivant(void**, int) override { return false; }
  bool bKL_HLitDernier(void**, const wchar_t*, const wchar_t*, int) override { return false; }
  bool bKL_HLitPrecedent(void**, int) override { return false; }
  bool bKL_HSauvePosition(void*) override { return false; }
  bool bKL_HRetourPosition(void*, unsigned int) override { return false; }
  void KL_FreeParseCtx(void**) override {}
  bool bGetPasswordProtected(const wchar_t*, bool*) override { return false; }
  bool bComparePosition(int, int) override { return false; }
  bool bHRecherche(const wchar_t*, const wchar_t*, const CAny*) override { return false; }
  bool bHLitRecherche(const wchar_t*, const wchar_t*, const CAny*) override { return false; }
  bool bSortableItem(const wchar_t*, const wchar_t*, bool*) override { return false; }
  bool bFilteredItem(const wchar_t*, wchar_t**) override { return false; }
  bool bHLitRechercheBloque(const wchar_t*, const wchar_t*, const CAny*) override { return false; }
  bool bHLitRechercheSansBloquer(const wchar_t*, const wchar_t*, const CAny*) override { return false; }
  bool bBinaireCharge(CAny*, const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bBinaireSauve(CKLMemoImage*, const wchar_t*) override { return false; }
  bool bBinaireInfo(wchar_t**, CKLMemoImage*) override { return false; }
  bool bHRechercheBloque(const wchar_t*, const wchar_t*, const CAny*) override { return false; }
  bool bHRechercheSansBloquer(const wchar_t*, const wchar_t*, const CAny*) override { return false; }
  bool bGetVariableAdresse(void**, int) override { return false; }
  // No result tells the caller that nothing happened, so a test can notice the call only by
  // overriding the method. The same goes for the other methods here without a result, such as
  // FixeInfo and FixeAutoCreateMode.
  void EcritVariable(int) override {}
  // The bSQL methods are separate from the bH ones: a fake that serves a table through
  // bHLitPremier and bHLitSuivant still answers false to bSQLPremier and bSQLSuivant. The int
  // pointer in front is a second result; it is left unwritten, so code may read it as an outcome
  // only after it has seen true.
  bool bSQLConnecte(int*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                    const wchar_t*) override { return false; }
  bool bSQLDeconnecte(int*) override { return false; }
  bool bSQLChangeConnexion(int*, unsigned int) override { return false; }
  bool bSQLAssocie(const wchar_t*, int, IKLVariable**) override { return false; }
  bool bSQLBloque(int*, const wchar_t*, const wchar_t*) override { return false; }
  bool bSQLAvance(int*, const wchar_t*) override { return false; }
  bool bSQLDernier(const wchar_t*) override { return false; }
  // The CAny keeps the value it had, which may come from a column read earlier. Code that reuses
  // one CAny for several columns and ignores the results would then see the earlier value again
  // under the next column.
  bool bSQLCol(CAny*, const wchar_t*, int) override { return false; }
  bool bSQLExec(int*, const wchar_t*, const wchar_t*) override { return false; }
  bool bSQLFerme(int*, const wchar_t*) override { return false; }
  bool bSQLFormatColonne(wchar_t**) override { return false; }
  bool bSQLInfoGene(const wchar_t*) override { return false; }
  bool bSQLListeTables(wchar_t**, bool, bool) override { return false; }
  bool bSQLLitCol(CAny*, const wchar_t*, int) override { return false; }
  bool bSQLLitMemo(CKLMemoImage**, const wchar_t*, int) override { return false; }
  bool bSQLModifie(int*, const wchar_t*, int, const wchar_t*) override { return false; }
  bool bSQLPositionne(const wchar_t*, int) override { return false; }
  bool bSQLPrecedent(const wchar_t*) override { return false; }
  bool bSQLPremier(const wchar_t*, int) override { return false; }
  bool bSQLReqExiste(int*, const wchar_t*) override { return false; }
  bool bSQLSuivant(const wchar_t*) override { return false; }
  bool bNewFilterOnTable(const wchar_t*, bool) override { return false; }
  // Null and not a string: wcslen, or a std::wstring built from the pointer, has undefined
  // behaviour on it, so a caller must test first, as CContexteJournal::N does. pszGetRepList and
  // pszGetTriggerFileName give null as well.
  const wchar_t* pszGetNameOfLastParsedItem(const wchar_t*) override { return nullptr; }
  bool bInitSQLTable(const wchar_t*) override { return false; }
  IQBDataSourceDescription* piExternalGetSQLDataSourceDescription(const wchar_t*) override { return nullptr; }
  IQBItemData* piExternalGetSQLItemData(const wchar_t*, const wchar_t*) override { return nullptr; }
  bool bCompareTablePosition(int, int) override { return false; }
  bool bHDecritTrigger(const wchar_t*, const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHDecritTrigger_55(int*, const wchar_t*, const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHActivateTrigger_55(int*, const wchar_t*, const wchar_t*, int, bool) override { return false; }
  bool bHDetruitTrigger_55(int*, const wchar_t*, const wchar_t*, int) override { return false; }
  bool bSQLListeSource(wchar_t**, const wchar_t*, const wchar_t*) override { return false; }
  bool bSQLEnDehors() override { return false; }
  bool bHTablePositionCourante(int*, const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHTablePositionne(const wchar_t*, const wchar_t*, int, int) override { return false; }
  // Has the same parameters as bHNbEnr under a name of its own, and nothing links the two. A fake
  // whose test reaches a table both ways must override both, best with one helper that the two
  // call, so that their counts cannot drift apart.
  bool bHTableNbEnr(long long*, const wchar_t*, unsigned int) override { return false; }
  bool bHTableLitRechercheDernier(const wchar_t*, const wchar_t*, const CAny*, unsigned int) override { return false; }
  bool bHTableLitRecherchePremier(const wchar_t*, const wchar_t*, const CAny*, unsigned int) override { return false; }
  bool bHTableLitDernier(const wchar_t*, const wchar_t*) override { return false; }
  bool bHTableLitPrecedent(const wchar_t*, const wchar_t*) override { return false; }
  // Has no unsigned int at its end, unlike bHLitPremier, so one body cannot serve both as it
  // stands: a fake that forwards from here has to choose a value for the missing argument. The
  // three bHTableLit methods around it for the last, previous and next record are alike in this.
  bool bHTableLitPremier(const wchar_t*, const wchar_t*) override { return false; }
  bool bHTableLitSuivant(const wchar_t*, const wchar_t*) override { return false; }
  bool bHTablePrecedent(const wchar_t*, const wchar_t*) override { return false; }
  bool bHTableSuivant(const wchar_t*, const wchar_t*) override { return false; }
  bool bHTableDernier(const wchar_t*, const wchar_t*) override { return false; }
  bool bHTablePremier(const wchar_t*, const wchar_t*) override { return false; }
  bool bHTableTimeOut(const wchar_t*, int) override { return false; }
  bool bChangeReplicationPath(const wchar_t*, const wchar_t*) override { return false; }
  bool bHTableChangeCle(const wchar_t*, const wchar_t*) override { return false; }
  bool bSQLColonne(wchar_t**, unsigned int, const wchar_t*, bool) override { return false; }
  bool bSQLLitColForSQLTableODBC(CAny*, const wchar_t*) override { return false; }
  IQBDataSourceDescription* piExternalGetDataSourceDescriptionCopy(IQBDataSourceDescription*) override { return nullptr; }
  bool bSetRecordValue(const wchar_t*, const void*, unsigned int, const void*, unsigned int) override { return false; }
  bool bSetMemoValue(const wchar_t*, int, const void*, unsigned int) override { return false; }
  bool bFreeTransactionRecord(const wchar_t*, long long) override { return false; }
  bool bHLitRechercheEx(const wchar_t*, const wchar_t*, const CAny*, unsigned int) override { return false; }
  bool bHRechercheEx(const wchar_t*, const wchar_t*, const CAny*, unsigned int) override { return false; }
  bool bSQLConnecteEx(int*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                      const wchar_t*, const wchar_t*) override { return false; }
  bool bSetTypeOfReplicat(const wchar_t*, int) override { return false; }
  bool bSetIdAutoBounds(const wchar_t*, long long, long long) override { return false; }
  bool bGetIdAutoBounds(const wchar_t*, long long*, long long*) override { return false; }
  bool bSetInfoMemo(const wchar_t*, int, const void*, unsigned int) override { return false; }
  IVM* piGetVM() override { return nullptr; }
  bool bHErreurEtatModification(int*, const wchar_t*, int) override { return false; }
  bool bHExtraitMemoEx(CKLMemoImage*, const wchar_t*) override { return false; }
  bool bSQLExecVJR(int*, const wchar_t*, unsigned int, const CAny*) override { return false; }
  bool bSQLColonneReq(wchar_t**, const wchar_t*, int) override { return false; }
  bool bSQLLitMemoText(CAny*, const wchar_t*, int) override { return false; }
  // Nothing is stored, so bGetQueryParameterValue with the same two names gives false and leaves
  // its CAny unwritten. CParametresNommes can hold the values for a fake, but it is keyed by one
  // name where these methods take two, so the fake needs a separate set for each value of the
  // other name.
  bool bSetQueryParameterValue(const wchar_t*, const wchar_t*, const CAny*) override { return false; }
  bool bGetQueryParameterValue(const wchar_t*, const wchar_t*, CAny*) override { return false; }
  bool bHFiltreEx(wchar_t**, const wchar_t*, const wchar_t*, int, unsigned int, const CAny*) override { return false; }
  bool bHOptimiseRequete(const wchar_t*, unsigned int, const CAny*) override { return false; }
  bool bHForceEcriture(const wchar_t*) override { return false; }
  bool bHChangeLocalisation(const wchar_t*, int, unsigned int, const wchar_t* const* const*) override { return false; }
  // The declaration does not say what the four void pointers lead to, and since none is read here,
  // null is accepted for them. A fake that overrides this must agree with its caller on the real
  // types before it casts, because the compiler checks nothing.
  bool bSpecial(void*, void*, void*, int, int, void*) override { return false; }
  ITableManager* piGetTableManager() override { return nullptr; }
  bool bKL_bHLitRecherchePremier(void**, const wchar_t*, const wchar_t*, const CAny*, int) override { return false; }
  bool bKL_bHLitRechercheDernier(void**, const wchar_t*, const wchar_t*, const CAny*, int) override { return false; }
  // Neither this nor bHReindexe calls the other, so overriding the shorter one leaves this at
  // false. The unsigned int at the end is the sole difference between the two parameter lists, and
  // a fake can therefore serve both from one body once it has decided what to do with that
  // argument.
  bool bHReindexeEx(const wchar_t*, const wchar_t*, const wchar_t*, int, IGaugeControl*,
                    unsigned int) override { return false; }
  bool bHTableVirtualMove(const wchar_t*, const wchar_t*, long long*, unsigned int) override { return false; }
  bool bHInfoBlocage(wchar_t**, const wchar_t*, const wchar_t*, long long) override { return false; }
  bool bHRecordInfo(const wchar_t*, long long, unsigned short*, int*, int) override { return false; }
  // Takes a CAny pointer between two ints where the variadic bHConstruitValCle has an ellipsis.
  // The compiler can thus check the caller's arguments, and an override needs no va_arg to get at
  // them.
  bool bHConstruitValCleEx(CAny*, const wchar_t*, const wchar_t*, int, const CAny*, int) override { return false; }
  // Takes four pairs of buffer and int, against three in bGetREPFirst, and continues with
  // bGetREPNextEx. There is no closing method with Ex in its name here, so a fake that serves both
  // enumerations has to let bGetREPClose accept the state left by either. bGetFICFirstCS differs
  // in this, as it has bGetFICCloseCS beside it.
  bool bGetREPFirstEx(void**, wchar_t*, int, wchar_t*, int, wchar_t*, int, wchar_t*, int, int*,
                      CXError*) override { return false; }
  bool bGetREPNextEx(void**, wchar_t*, int, wchar_t*, int, wchar_t*, int, wchar_t*, int, int*,
                     CXError*) override { return false; }
  bool bUpgradeFICEx(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                     const wchar_t*, IGaugeControl*) override { return false; }
  bool bGetFICFirstCS(void**, const wchar_t*, const wchar_t*, void*, void*, const wchar_t*, bool, wchar_t*, int,
                      wchar_t*, int, wchar_t*, int, int*, CXError*) override { return false; }
  bool bGetFICNextCS(void**, wchar_t*, int, wchar_t*, int, wchar_t*, int, int*, CXError*) override { return false; }
  bool bGetFICCloseCS(void**) override { return false; }
  bool bHListeBaseDeDonnees(wchar_t**, const wchar_t*) override { return false; }
  bool bHAjouteUtilisateur(const wchar_t*) override { return false; }
  bool bHInfoUtilisateur(const wchar_t*, const wchar_t*) override { return false; }
  bool bSupprimeUtilisateur(const wchar_t*, const wchar_t*) override { return false; }
  bool bHModifieUtilisateur(const wchar_t*, const wchar_t*) override { return false; }
  bool bHListeUtilisateur(wchar_t**, const wchar_t*) override { return false; }
  bool bHListeGroupe(wchar_t**, const wchar_t*) override { return false; }
  bool bHRAZUtilisateur() override { return false; }
  bool bHRAZGroupe() override { return false; }
  bool bHAjouteGroupe(const wchar_t*) override { return false; }
  bool bHSupprimeGroupe(const wchar_t*, const wchar_t*) override { return false; }
  bool bHModifieGroupe(const wchar_t*, const wchar_t*) override { return false; }
  bool bHInfoGroupe(const wchar_t*, const wchar_t*) override { return false; }
  bool bHListeUtilisateurConnecte(wchar_t**, const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHInterditAccesBaseDeDonnees(const wchar_t*, const wchar_t*) override { return false; }
  bool bFinHInterditAccesBaseDeDonnees(const wchar_t*, const wchar_t*) override { return false; }
  bool bHInfoServeur(const wchar_t*, int, wchar_t**) override { return false; }
  bool bHCopieFichier(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int,
                      IGaugeControl*) override { return false; }
  bool bHSupprimeFichier(const wchar_t*, const wchar_t*) override { return false; }
  bool bHActiveFiltreAuto(const wchar_t*, const wchar_t*) override { return false; }
  bool bHDesactiveFiltreAuto(const wchar_t*, const wchar_t*) override { return false; }
  bool bHGereCache(int, const wchar_t*, const wchar_t*, int, int*) override { return false; }
  bool bHInfoFichier(CAny*, const wchar_t*, int) override { return false; }
  bool bHInfoFichier(CAny*, const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHAjouteLiaison(const wchar_t*, const wchar_t*, IQBLinkDescription*) override { return false; }
  bool bHSupprimeLiaison(const wchar_t*, const wchar_t*, IQBLinkDescription*) override { return false; }
  bool bInitTableEx_OBSOLETE(IQueryExecution*) override { return false; }
  // The untyped buffer is neither read nor kept, so the caller can release it as soon as the call
  // returns. A fake that checks its content later has to copy the bytes during the call.
  bool bHOuvreAnalyseFromBuffer(const wchar_t*, const wchar_t*, const void*, unsigned int,
                                const wchar_t*) override { return false; }
  bool bHAjouteLiaisonAna(const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHSupprimeLiaisonAna(const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHOuvreAnalyseEx(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHModifieDroit(const wchar_t*, const wchar_t*, int, const wchar_t*, const wchar_t*, const wchar_t*,
                      const wchar_t*) override { return false; }
  bool bHInfoDroit(wchar_t**, const wchar_t*, const wchar_t*, int, const wchar_t*, unsigned int, const wchar_t*,
                   const wchar_t*) override { return false; }
  bool bHListeBaseDeDonneesEx(wchar_t**, const wchar_t*, unsigned int) override { return false; }
  bool bHInfoPropriete(wchar_t**, const wchar_t*, int, const wchar_t*, const wchar_t*,
                       const wchar_t*) override { return false; }
  bool bHModifiePropriete(const wchar_t*, int, const wchar_t*, const wchar_t*, const wchar_t*,
                          const wchar_t*) override { return false; }
  bool bHArreteServeur(const wchar_t*) override { return false; }
  bool bHDemarreServeur(const wchar_t*, const wchar_t*) override { return false; }
  bool bHEtatServeur(int*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHSupprimeBaseDeDonnees(const wchar_t*, const wchar_t*) override { return false; }
  // Each instance gives 0, so two neutral contexts cannot be told apart by this number, and a
  // table keyed by it would mix them. A test with two contexts at once needs fakes with different
  // numbers.
  unsigned int vnGetContextID() override { return 0; }
  bool bHActionSurClient(const wchar_t*, int, unsigned int, const CAny*) override { return false; }
  // Neither the IVM nor the name is kept, and nothing is called back. A test of the code that a
  // server call would start has to override this, keep what it was given and start the call
  // itself.
  bool bHSurAppelServeur(int, IVM*, const wchar_t*, unsigned int) override { return false; }
  // Here false is the whole answer, with no way to say that none could be given. bNbEnrNeedParse
  // differs: it has a bool for the finding and uses its return value for success. Code that asks
  // this one simply takes its branch for false.
  bool vbNeedParseKey(const wchar_t*) override { return false; }
  bool bHRegenereFichierCS(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, const wchar_t*,
                           const wchar_t*, IGaugeControl*, IGaugeControl*) override { return false; }
  bool bHRAZClient() override { return false; }
  bool bHDerniereModification_OBSOLETE(wchar_t**, const wchar_t*, const wchar_t*, const CAny*, const wchar_t*,
                                       unsigned int) override { return false; }
  bool bSetConnectionProperty(INAConnectionDescription*, int, const CAny*, CXError*) override { return false; }
  bool bGetConnectionProperty(INAConnectionDescription*, int, CAny*, CXError*) override { return false; }
  // Gives null, and so does piGetExistingConnectionDesc when it is asked for the same name
  // afterwards. The property methods above accept that null, because they do not read the
  // description, and answer false; a fake that serves them with real descriptions has to supply
  // the objects from here too.
  INAConnectionDescription* piGetNewConnectionDesc(const wchar_t*) override { return nullptr; }
  INAConnectionDescription* piGetExistingConnectionDesc(const wchar_t*) override { return nullptr; }
  bool bGetMemoDataRecNum(const wchar_t*, const wchar_t*, long long, CAny*) override { return false; }
  bool bHSupprimeBaseDeDonneesEx(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHSupprimeFichierEx(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHChangeRepJournalEx2(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                             unsigned int) override { return false; }
  bool bGetBestThumbRecNum(const wchar_t*, const wchar_t*, long long, int, int, int, CAny*) override { return false; }
  bool bDelREP(void**) override { return false; }
  bool bHDerniereModificationEx(wchar_t**, const wchar_t*, const wchar_t*, const CAny*, const wchar_t*, unsigned int,
                                const wchar_t*, const wchar_t*) override { return false; }
  bool bHGereIntegriteCS(bool*, const wchar_t*, const wchar_t*, IQBLinkDescription*, int,
                         int) override { return false; }
  bool bHTransactionListe(wchar_t**, const wchar_t*) override { return false; }
  bool bHTransactionAnnuleID(const wchar_t*, int) override { return false; }
  bool bHFichierExisteCS(const wchar_t*, const wchar_t*, signed char*) override { return false; }
  bool bHSauvePositionEx(int*, const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bCanGiveNbEnrWhileFilling(bool*, const wchar_t*) override { return false; }
  // Neither the count nor the bool is written. A caller that polls until the bool changes must
  // also stop on a false result, or it would poll this context without end.
  // bCanGiveNbEnrWhileFilling, just above, fails too, so code that asks there first does not start
  // polling.
  bool bNbEnrWhileFilling(long long*, bool*, const wchar_t*) override { return false; }
  bool bHGereServeur(wchar_t**, const wchar_t*, int, const CAny*) override { return false; }
  bool bHInfoPerfBinaire(const wchar_t*, const wchar_t*, const wchar_t*, CAny*) override { return false; }
  bool bHExecuteRequeteBuffer(const wchar_t*, const void*, const wchar_t*, int, bool, unsigned int,
                              CAny*) override { return false; }
  IQBDataSourceDescription* piExternalGetDataSourceDescriptionFromSourceExCS(const wchar_t*, const wchar_t*,
                                                                             const wchar_t*,
                                                                             bool) override { return nullptr; }
  bool bHDeclareEx(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHInfoLog(wchar_t**, const wchar_t*, int) override { return false; }
  bool bHRecupereLog(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                     IGaugeControl*) override { return false; }
  bool bHPriorite(const wchar_t*, bool, int, int*) override { return false; }
  bool bHPrioriteClient(const wchar_t*, int) override { return false; }
  bool bHExecuteProcedure(CAny*, const wchar_t*, const wchar_t*, int, IKLVariable**) override { return false; }
  bool bHCreationCollection(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHCheckCollection(const wchar_t*, const wchar_t*, const wchar_t*, int*) override { return false; }
  bool bHSupprimeCollection(const wchar_t*, const wchar_t*) override { return false; }
  // Null ends an enumeration at its first call, and the caller's void pointer stays as it was. A
  // fake that returns links has to note its progress, for which that pointer is there, and give
  // null after the last one; a caller that loops until null would otherwise not stop.
  IQBLinkDescription* piEnumHierarchicLink(void**, const wchar_t*) override { return nullptr; }
  bool bUpdateElement(const wchar_t*, const wchar_t*, const wchar_t*, int, long long, const wchar_t*,
                      int) override { return false; }
  bool bHUpdateElement(const wchar_t*, const wchar_t*, int, unsigned int) override { return false; }
  bool bHCheckElement(const wchar_t*, const wchar_t*, const wchar_t*, int, int*) override { return false; }
  bool bHSupprimeElement(const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHListeElementStocke(wchar_t**, const wchar_t*, unsigned int) override { return false; }
  bool bHDecritTriggerServeur(const wchar_t*, const wchar_t*, const wchar_t*, int, const wchar_t*,
                              const wchar_t*) override { return false; }
  bool bHActiveTriggerServeur(const wchar_t*, const wchar_t*, const wchar_t*, bool) override { return false; }
  bool bHDetruitTriggerServeur(const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHListeTriggerServeur(wchar_t**, const wchar_t*, const wchar_t*) override { return false; }
  bool bHImporteXML2(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, IGaugeControl*,
                     const wchar_t*) override { return false; }
  bool bHCopieFichier2(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int, IGaugeControl*,
                       const wchar_t*) override { return false; }
  const wchar_t* pszGetRepList(const wchar_t*, const wchar_t*, const wchar_t*) override { return nullptr; }
  // The int and the pointer would match the two arguments of FreeTriggerCheck, which releases
  // nothing here. A fake that allocates the result must override that method as well and cast the
  // void pointer back to the real type, since deleting through void* is undefined. bHCheckView and
  // FreeViewCheck further down are built alike.
  bool bHCheckTrigger(const wchar_t*, int*, void**) override { return false; }
  void FreeTriggerCheck(int, void*) override {}
  // The order of the two values would come through the int, and false means that no comparison was
  // made, not that the values differ. Code that ignores the result and has preset the int to 0
  // would take any two values for equal.
  bool bCompareItemValue(const wchar_t*, const wchar_t*, const CAny*, const CAny*, int*) override { return false; }
  // Differs from bHExecuteProcedure only in the last parameter, a CAny pointer instead of an
  // IKLVariable**. As the names differ, a bare nullptr is not ambiguous there, as it is for
  // bHVersRubrique; but a fake has to override each of the two by its own name.
  bool bHExecuteProcedureAny(CAny*, const wchar_t*, const wchar_t*, int, CAny*) override { return false; }
  bool bAttacheDebogueurDirect(const wchar_t*, const void*) override { return false; }
  bool bAttacheDebogueurDirect(const wchar_t*, unsigned long long, const void*) override { return false; }
  bool bAttacheDebogueurFiltre(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                               const void*) override { return false; }
  bool bHListeUtilisateurConnecteEx(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                                    wchar_t**) override { return false; }
  bool bHCheckElementAna(const wchar_t*, const wchar_t*, int, long long, const wchar_t*, int, const wchar_t*,
                         int*) override { return false; }
  // The unsigned int is not written, so the caller has no number to pass to bHAnnuleSauvegarde or
  // bHInfoSauvegarde, which take one by value and give false whatever it is. A fake that hands out
  // numbers here must know them again in those two if the code under test calls them.
  bool bHSauvegarde(unsigned int*, const wchar_t*, CBackupDesc*) override { return false; }
  bool bHAnnuleSauvegarde(const wchar_t*, unsigned int) override { return false; }
  bool bHInfoSauvegarde(wchar_t**, const wchar_t*, unsigned int) override { return false; }
  bool bHRecupereEnregistrementAU(CAny*, const wchar_t*, const wchar_t*, const wchar_t*,
                                  unsigned int) override { return false; }
  bool bHAjouteTache(int*, const wchar_t*, CKLTask*) override { return false; }
  bool bHListeTache(wchar_t**, const wchar_t*) override { return false; }
  bool bHSupprimeTache(const wchar_t*, int) override { return false; }
  bool bHActiveTache(signed char*, const wchar_t*, int, bool, bool) override { return false; }
  const wchar_t* pszGetTriggerFileName() override { return nullptr; }
  bool bTableVirtualMoveSupported(const wchar_t*) override { return false; }
  bool bHRestaureSauvegarde(const wchar_t*, const wchar_t*, unsigned int, IGaugeControl*) override { return false; }
  // Gives 0 whatever was called before. The type leaves no place for a failure, so this 0 cannot
  // be told from a real count of 0.
  unsigned int nGetNbModifiedRecord() override { return 0; }
  bool bHDecritIndex(IQBDataSourceDescription*, CFTDesc*) override { return false; }
  bool bHReconnecte() override { return false; }
  // The STManipAUB comes by reference, so there is no null to pass: a test that calls this needs a
  // real object, even though its content is not read. bHFiltreAU, bHFiltreConditionAU, bHCreeVueAU
  // and bHExecuteVueAU below take it in the same way.
  bool bHExecuteRequeteSQLEx(const wchar_t*, const wchar_t*, int, const STManipAUB&) override { return false; }
  bool bHRepTravailServeur(wchar_t**) override { return false; }
  bool bHPurgeRepTravail() override { return false; }
  bool bHSauveParametre(const wchar_t*, const wchar_t*, const CAny*) override { return false; }
  bool bHSupprimeParametre(const wchar_t*, const wchar_t*) override { return false; }
  bool bHListeParametre(wchar_t**, const wchar_t*) override { return false; }
  // Neither a saved value nor the last argument reaches the first CAny, which keeps what it had.
  // bHSauveParametre above stores nothing, so reading back a parameter just saved gives false. A
  // fake for the round trip overrides both, and the remove and list methods between them if the
  // code uses those.
  bool bHChargeParametre(CAny*, const wchar_t*, const wchar_t*, const CAny*) override { return false; }
  bool bHListeIndexFullText(wchar_t**, const wchar_t*, const wchar_t*, const wchar_t*,
                            unsigned int) override { return false; }
  bool bHSupprimeTout(const wchar_t*) override { return false; }
  bool bHRestaureSauvegardeEtendu(const wchar_t*, const wchar_t*, unsigned int, const wchar_t*, const wchar_t*,
                                  IGaugeControl*) override { return false; }
  bool bHSupprimeSauvegarde(const wchar_t*, unsigned int) override { return false; }
  bool bHModifieTache(const wchar_t*, int, CKLTask*) override { return false; }
  // Takes a CKLTask** where bHAjouteTache and bHModifieTache take a CKLTask*: the object would go
  // to the caller instead of coming from it. The caller's pointer is not written. A fake that
  // serves this has to settle whether the caller receives a new object to release or one that the
  // fake keeps.
  bool bHInfoTache(const wchar_t*, int, CKLTask**) override { return false; }
  void FixeInfo(IInfoProjet*) override {}
  bool bHFiltreAU(wchar_t**, const wchar_t*, const wchar_t*, const CAny*, const CAny*,
                  const STManipAUB&) override { return false; }
  bool bHFiltreConditionAU(wchar_t**, const wchar_t*, const STManipAUB&) override { return false; }
  bool bHCreeVueAU(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const STManipAUB&, int,
                   unsigned int) override { return false; }
  bool bHExecuteVueAU(const wchar_t*, const STManipAUB&) override { return false; }
  IQBItemData* piExternalGetItemDataTable(const wchar_t*, const wchar_t*) override { return nullptr; }
  // Code that asks this first goes no further, as the answer is false for any name. Overriding
  // only the later operations then leaves a fake's own methods unused, and the test sees a refusal
  // that does not come from them.
  bool bCanUseQB(const wchar_t*) override { return false; }
  bool bHDebitConnexion(long long*, const wchar_t*, int) override { return false; }
  bool bHListeServeur(wchar_t**, const wchar_t*, int) override { return false; }
  bool bHChangeMotDePasse(const wchar_t*, const wchar_t*) override { return false; }
  bool bHListeConnexionEx(wchar_t**, unsigned int, const wchar_t*, const wchar_t*) override { return false; }
  bool bHDbg(wchar_t**, const wchar_t*, unsigned int, const wchar_t*) override { return false; }
  bool bHModifieOptimisationPlanifiee(const wchar_t*, COptimisationPlanifiee*, bool) override { return false; }
  bool bHSupprimeOptimisationPlanifiee(const wchar_t*, int) override { return false; }
  // Hands back an object through IKLTableau**, where bHListeTache hands back a string. The pointer
  // is not written, so it must not be followed after a false result; a fake that answers true must
  // supply an IKLTableau of its own, since the caller will call its methods.
  bool bHListeOptimisationPlanifiee(IKLTableau**, const wchar_t*) override { return false; }
  bool bHModifieSauvegardePlanifiee(const wchar_t*, CBackupDesc*, bool) override { return false; }
  bool bHSupprimeSauvegardePlanifiee(const wchar_t*, int) override { return false; }
  bool bHListeSauvegardePlanifiee(IKLTableau**, const wchar_t*) override { return false; }
  bool bHStatCalculeEx(const wchar_t*, const wchar_t*, int, unsigned int) override { return false; }
  bool bHRestaureSauvegardeDiff(const wchar_t*, const wchar_t*, unsigned int, const wchar_t*, unsigned int,
                                IGaugeControl*) override { return false; }
  bool bHExecuteSauvegardePlanifiee(const wchar_t*, int, bool) override { return false; }
  void vDumpMemoireInstance(IDumpMemoire*) override {}
  bool bHSimuleReseau(const wchar_t*, int) override { return false; }
  int nExternalReleaseIVM(IVM*) override { return 0; }
  bool bHPrepareRequeteVJR(const wchar_t*, const wchar_t*, int) override { return false; }
  void SetContexteAssocieVM(IContexteAssocieVM*) override {}
  // The pointer given to SetContexteAssocieVM is dropped, so this gives null even right after it
  // was set. A fake for code that sets and reads it back has to override the two together and hold
  // the pointer in a member.
  IContexteAssocieVM* piGetContexteAssocieVM() override { return nullptr; }
  bool bHCreeTriggerServeur(const wchar_t*) override { return false; }
  bool bIsQueryParameter(const wchar_t*, const wchar_t*) override { return false; }
  IKLLibrary* piGetKLLibrary() override { return nullptr; }
  bool bHSupprimeRepertoire(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHClusterDemarre(const wchar_t*, const wchar_t*) override { return false; }
  bool bHClusterArrete(const wchar_t*, const wchar_t*) override { return false; }
  bool bHClusterEtat(unsigned int*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHClusterInfoNoeud(wchar_t**, const wchar_t*, const wchar_t*) override { return false; }
  bool bHClusterAjouteNoeud(const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHClusterSupprimeNoeud(const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHClusterIgnoreSynchro(const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bHClusterParametre(wchar_t**, const wchar_t*, const wchar_t*, unsigned int,
                          const CAny*) override { return false; }
  // Four arguments choose this form, three the earlier one. The text comes back through a char**
  // and not a wchar_t**, so a fake has to supply narrow characters, and a wide literal does not
  // compile there.
  bool bHEnregistrementVersXML(char**, const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHUpdateTableKL(const wchar_t*, unsigned int, const wchar_t*, const wchar_t*,
                       IGaugeControl*) override { return false; }
  bool vbTableNameExists(const wchar_t*) override { return false; }
  bool bHTablePositionValide(int) override { return false; }
  bool bHSetItemValue(const wchar_t*, const wchar_t*, const CAny*, int) override { return false; }
  bool bHGetItemValue(const wchar_t*, const wchar_t*, CAny*, int) override { return false; }
  // The result goes to a string object passed by reference, which keeps its earlier text on false;
  // reusing one object over several calls can therefore show the answer of an earlier one.
  // bHListeMotVide and bHListeSynonyme take a pointer to the same type, which can be null, so a
  // fake has to test it before it writes.
  bool bHInfoAnalyse(CXYString<wchar_t>&, const wchar_t*, const wchar_t*) override { return false; }
  bool bHListePersoDossier(CXYString<wchar_t>&, const wchar_t*, const wchar_t*) override { return false; }
  bool bHFiltreConditionEx(wchar_t**, const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  ITTableau<ICommandeSql*>* piGetAnalyseQueryEdition(const STManipAUB&) override { return nullptr; }
  bool bHRSAjouteConfig(const wchar_t*, CKLRSConfig*, bool, IGaugeControl*) override { return false; }
  bool bHRSSupprimeConfig(const wchar_t*, CKLRSConfig*, unsigned int) override { return false; }
  // Four arguments choose this form, three the one that takes a CKLRSConfig. The two numbers in
  // the middle convert to each other without an error, so a swap compiles: 4294967297 passed as
  // the int arrives as 1 where int has 32 bits.
  bool bHRSSupprimeConfig(const wchar_t*, int, unsigned long long, unsigned int) override { return false; }
  bool bHRSModifieConfig(const wchar_t*, CKLRSConfig*) override { return false; }
  bool bHRSListeConfig(IKLTableau**, const wchar_t*, unsigned int) override { return false; }
  bool bHRSInit(const wchar_t*, int, int, const wchar_t*, int, int) override { return false; }
  bool bHRSInfo(wchar_t**, const wchar_t*) override { return false; }
  bool bHRSDeclenche(const wchar_t*, int) override { return false; }
  bool bHCreationExInterne(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  IQBItemData* piExternalGetSortingItemData(const wchar_t*) override { return nullptr; }
  void FixeAutoCreateMode(bool) override {}
  bool bHTransactionIsolation(const wchar_t*, int) override { return false; }
  bool bFichierVersObjet(const wchar_t*, IObjetBase*, CXError*) override { return false; }
  // Has the same parameter list as bFichierVersObjet above, so the name alone tells which way the
  // data would go, and a mix-up of the two compiles. Neither touches the object: after a false
  // result its values are those from before the call, not cleared ones.
  bool bObjetVersFichier(const wchar_t*, IObjetBase*, CXError*) override { return false; }
  bool bHListeRubriqueDino(wchar_t**, void*, int) override { return false; }
  bool bHRAZDino(IObjetBase*) override { return false; }
  bool bHRAZDino(IObjetBase*, const wchar_t*) override { return false; }
  bool bHAttacheMemoDino(IObjetBase*, const wchar_t*, int, const wchar_t*) override { return false; }
  bool bHExtraitMemoDino(IObjetBase*, const wchar_t*) override { return false; }
  bool bHInfoMemoDino(wchar_t**, IObjetBase*) override { return false; }
  bool bHCopieEnregDino(IObjetBase*, const wchar_t*, const wchar_t*, const wchar_t*,
                        unsigned int) override { return false; }
  bool bHCopieEnregDino(const wchar_t*, IObjetBase*, const wchar_t*, const wchar_t*,
                        unsigned int) override { return false; }
  // Three forms differ in which of the first two arguments is an IObjetBase; here both are. With a
  // bare nullptr in front and an IObjetBase second, this form and the one above fit equally well
  // and the call does not compile, so the null needs a type. A fake that overrides one form hides
  // the other two for calls through its own type.
  bool bHCopieEnregDino(IObjetBase*, IObjetBase*, const wchar_t*, const wchar_t*,
                        unsigned int) override { return false; }
  bool bHRecupereEnregistrementAUDino(CAny*, IObjetBase*, const wchar_t*, const wchar_t*,
                                      unsigned int) override { return false; }
  bool bHAjouteDino(const wchar_t*, IObjetBase*, unsigned int) override { return false; }
  bool bSQLConnecteWS(int*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                      const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  // The one answer in the class that is not false, null or 0. Tested as a condition, 2 counts as
  // true, so if (eExternalGetItemData(...)) takes this failure for a success; the result has to be
  // compared with a value. The IQBItemData pointer is not written, so it is no help in telling the
  // cases apart.
  int eExternalGetItemData(const wchar_t*, const wchar_t*, IQBItemData**) override { return 2; }
  bool bHInitRequeteEtatLocalisation(ILocalisation*, const wchar_t*, const void*, const wchar_t*, int, bool,
                                     unsigned int, CAny*) override { return false; }
  bool bInitTableLocalisation(ILocalisation*, IQueryExecution*) override { return false; }
  // Adds an ILocalisation in front of the parameters of bHExecuteRequete, but does not pass the
  // call on to it: a fake that overrides only bHExecuteRequete still answers false here. An
  // override that forwards the remaining six arguments makes both ways reach the same body.
  bool bHExecuteRequeteLocalisation(ILocalisation*, const wchar_t*, const wchar_t*, int, bool, unsigned int,
                                    CAny*) override { return false; }
  bool bHImporteXLS(const wchar_t*, const wchar_t*, int, const wchar_t*, unsigned int,
                    IGaugeControl*) override { return false; }
  IQBDataSourceDescription* piExternalGetDataSourceDescriptionPhysical(const wchar_t*) override { return nullptr; }
  bool bHEnregistre(const wchar_t*, unsigned long long) override { return false; }
  bool bHRafraichitVue(const wchar_t*, const wchar_t*, unsigned int) override { return false; }
  bool bHSupprimePlanification(const wchar_t*, CMatViewPlanificationDINO*) override { return false; }
  bool bHModifiePlanification(const wchar_t*, CMatViewPlanificationDINO*, bool) override { return false; }
  bool bHExecutePlanification(const wchar_t*, CKLTask*) override { return false; }
  bool bHExecutePlanification(const wchar_t*, COptimisationPlanifiee*) override { return false; }
  // The static type of the pointer alone picks one of the three forms. A bare nullptr fits them
  // equally well and does not compile, so a test of the null case has to cast it, and a fake has
  // to override the form for the type its caller holds.
  bool bHExecutePlanification(const wchar_t*, CMatViewPlanificationDINO*) override { return false; }
  bool bHListePlanification(IKLTableau**, const wchar_t*, int) override { return false; }
  bool bHCheckView(const wchar_t*, int*, void**) override { return false; }
  void FreeViewCheck(int, void*) override {}
  bool bHCreateViewServer(const wchar_t*, const wchar_t*, bool, bool) override { return false; }
  bool bHDropViewServer(const wchar_t*, const wchar_t*, bool, bool, bool) override { return false; }
  bool bHInfoViewServer(const wchar_t*, const wchar_t*, wchar_t**, bool*) override { return false; }
  bool bQBTListeMot(IKLTableau**, const wchar_t*, const wchar_t*) override { return false; }
  bool bHListeMotVide(CXYString<wchar_t>*, const wchar_t*, const wchar_t*, const wchar_t*,
                      const wchar_t*) override { return false; }
  bool bHListeSynonyme(CXYString<wchar_t>*, const wchar_t*, const wchar_t*, const wchar_t*,
                       const wchar_t*) override { return false; }
  bool bHInfoVue(wchar_t**, const wchar_t*, const wchar_t*, int) override { return false; }
  bool bHModifieEx(const wchar_t*, long long, unsigned int) override { return false; }
  bool bHEnregistrementVersJSON(char**, const wchar_t*, const wchar_t*) override { return false; }
  bool bHExporteJSON(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                     IGaugeControl*) override { return false; }
  bool bHImporteJSON(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                     IGaugeControl*) override { return false; }
  bool bHClusterInfoSynchronisation(wchar_t**, const wchar_t*, const wchar_t*,
                                    const wchar_t*) override { return false; }
  bool bHClusterInfoErreurSynchronisation(wchar_t**, const wchar_t*, const wchar_t*,
                                          const wchar_t*) override { return false; }
  // The second argument is an unsigned long long, against an unsigned int in bHAjoute. A fake that
  // forwards both to one body must keep the wider type, or it loses the upper half: 0x100000001
  // would arrive as 1 in 32 bits.
  bool bHAjouteEx(const wchar_t*, unsigned long long) override { return false; }
  bool bHTermineContexteVM() override { return false; }
  IQBItemData* piGetLastUsedItemData(const wchar_t*) override { return nullptr; }
  // The item is not kept, and false says so; piGetLastUsedItemData gives null before and after. A
  // fake that stores the pointer per name does not make the item live longer, so the test has to
  // keep it alive for as long as it may be read back.
  bool bSetLastUsedItemData(const wchar_t*, IQBItemData*) override { return false; }
  bool bHDuplicateDatabase(const wchar_t*, const wchar_t*, IGaugeControl*) override { return false; }
  // Gives the same 0 for any name and any second argument, so two different descriptions look
  // equal to code that compares hashes. A test of the branch for a changed description needs a
  // fake that returns two different values.
  unsigned long long nHGetHashDescription(const wchar_t*, unsigned int) override { return 0; }
};

}  // namespace vj::test

// CVMSansEffet: a machine interface whose every slot does nothing and
// answers false, 0 or null: the base of the fakes of a machine, which
// override the few slots their tests use.
#pragma once

#include "include/IVM.h"

namespace vj {

// Holds no data, so an answer cannot depend on an earlier call: what a setter receives is dropped,
// and the matching getter still gives its fixed answer. Output arguments are not written either,
// so a caller must initialise them or check the result before reading them. Each slot is marked
// override, which makes the compiler reject it when its signature no longer matches IVM.
// dwGetType, dwActionGenerique and pclGetExecEx have no body here; CFakeVM overrides them straight
// from IVM.
class CVMSansEffet : public IVM {
 public:
  // Virtual, so that deleting a fake through a CVMSansEffet pointer also destroys the derived
  // part, such as the maps and vectors of CFakeVM.
  virtual ~CVMSansEffet() = default;
  int nOperationThread(unsigned int) override { return 0; }
  // No references are counted, here or in CFakeVM, so releasing a fake never destroys it. Its
  // lifetime belongs to whoever created it, often simply the test's scope.
  void Release() override {}
  // No second machine is ever made: the caller gets null and has nothing to release. The other
  // slots that create a machine, piNewVMContexte and vpiNewVMContexte, answer the same way.
  IVM* piNouvelleVMContexteGlobal(IVM*, eTYPEVM) override { return nullptr; }
  void ChangeMode(int) override {}
  // Refuses the value without keeping it. CFakeVM leaves this slot alone, so code that passes
  // parameters this way sees a failure there too.
  bool bPushParam(const CAny*, CXError*) override { return false; }
  void ParamOptionnel() override {}
  void SetCallingObject(IObjetAPCode*) override {}
  // Forgets the address, so no run can fill it. CFakeVM keeps it instead, until its next scripted
  // answer consumes it.
  void SetCAnyForReturnValue(CAny*) override {}
  // The signed char behind the last pointer is not set, so the false result is all the caller
  // learns.
  bool bExecuteCode_OBSOLETE(u64, unsigned int, CXError*, int, signed char*) override { return false; }
  bool bExecuteProcedure_OBSOLETE(const wchar_t*, CXError*, int) override { return false; }
  bool bExecuteTimer(void*, CXError*, int, signed char*) override { return false; }
  // Neither the u64 nor the unsigned int receives an identifier. A caller that went on after false
  // would use whatever its variables held before.
  bool bRecupereIdProcedureSeulement_OBSOLETE(const wchar_t*, const wchar_t*, u64*, unsigned int*, CXError*, signed char*) override { return false; }
  void OBJ_Utilise(const wchar_t*) override {}
  void OBJ_FinProgramme(signed char, const wchar_t*) override {}
  void SetFenetre(IFenPrincipale*) override {}
  bool bPushVariant(void*, CXError*) override { return false; }
  void SetVariantForReturnValue(void*) override {}
  IKLLibrary* piGetComposante_OBSOLETE(int) override { return nullptr; }
  void SetEtat(IObjetAPCodeETA*) override {}
  bool bOBJ_ExecuteFinSession() override { return false; }
  void CallBackLE(const wchar_t*) override {}
  // CFakeVM notes the four numbers and answers true. With this base alone, the same call is
  // refused and leaves no trace.
  bool bAppelDirectFonctionComposanteUnicode(int, int, int, int, CXError*) override { return false; }
  // Here 0 does not read as a refusal: CFakeVM's nOuvreFenetreFilleEx uses 0 for a window that
  // opened and 1 for a failure. A fake that must show a failed opening therefore has to override
  // the slot.
  int nOuvreFenetre(const wchar_t*, _stINFORESOURCE*, signed char, int, CXError*) override { return 0; }
  // CFakeVM overrides nOuvreFenetreFilleEx but not this slot, so a window opened here is absent
  // from m_tabFenetres and takes no scripted answer.
  int nOuvreFenetreFille(const wchar_t*, _stINFORESOURCE*, signed char, HWND__*, int, CXError*) override { return 0; }
  int eGetMode() override { return 0; }
  bool bRecupereIdMethode_OBSOLETE(const wchar_t*, const wchar_t*, void**, CXError*, signed char*) override { return false; }
  bool bExecuteMethode_OBSOLETE(void*, CXError*, int, signed char*) override { return false; }
  void AnnuleExecution(int) override {}
  void SetCode(int) override {}
  IKLLibrary* piGetComposante(int, CXError*) override { return nullptr; }
  IObjetAPCode* piChercheObjet(const wchar_t*) override { return nullptr; }
  void SetObjetOBJ(IObjetAPCodeOBJ*) override {}
  // The error is neither changed nor kept. A test that needs to see which errors reached the
  // machine must override this slot and note them itself.
  int nTraiteErreur(CXError*, int) override { return 0; }
  bool bPossedeCode_OBSOLETE(u64, unsigned int) override { return false; }
  // No lock exists behind this slot or the next, so unbalanced or repeated calls go unnoticed, and
  // two threads sharing a fake are not kept apart.
  void FinSectionCritiqueSansVerification() override {}
  void DebutSectionCritiqueSansVerification() override {}
  IVM* piGetVMThread_OBSOLETE(eCTE, const wchar_t*, void**, CXError*) override { return nullptr; }
  // A machine built on this base reports itself as not valid, and so does CFakeVM, which keeps
  // this answer. A test of code that checks validity first needs its own override.
  bool bValide() const override { return false; }
  bool bCreeThread(eCTE, CXError*) override { return false; }
  IKLLibrary* piGetComposanteThread(eCTE, int, CXError*) override { return nullptr; }
  void DetruitThread(eCTE, CXError*) override {}
  void SetUserContext_OBSOLETE(eCTE, void*) override {}
  void* pGetUserContext_OBSOLETE(eCTE) override { return nullptr; }
  void VideCacheOBJ() override {}
  void CallBackLEMenu(const wchar_t*, const wchar_t*, int) override {}
  bool bDeclareTraitementExterne_OBSOLETE(const wchar_t*, CSimpleBuffer*, void**, CXError*) override { return false; }
  // CFakeVM stores the context in m_piContexteQB, but its piGetContexteQB answers
  // m_piContexteRendu. Setting a context there does not change the one given back.
  void SetQBContext(IQBContextExtended*) override {}
  void SetPage(IPagePrincipale*) override {}
  void SetObjetPage(IObjetAPCodePage*) override {}
  IVM* piNewVMContexte(IVM*, eTYPEVM, void*) override { return nullptr; }
  // The const belongs to the signature: an override written without it would be another method,
  // and calls through IVM would still reach this null.
  CContexteElement* pGetContexteVM() const override { return nullptr; }
  CContexteElement* pGetCopieContexteVM() override { return nullptr; }
  IComposant* piGetComposant() const override { return nullptr; }
  bool bMemeComposant(IVM*) const override { return false; }
  bool bAppartientComposant(IComposant*) const override { return false; }
  bool bIndirection(const wchar_t*, unsigned int, CAny*, CXError*) override { return false; }
  unsigned long dwRetourUtilisateur(HWND__*, unsigned int) override { return 0; }
  unsigned long dwGetInformationModeTest(unsigned int) override { return 0; }
  bool bAffecteVariableComposante(int, int, int, const CAny*, CXError*) override { return false; }
  // The CAny is left as it was, so an old value in it survives the failed read.
  bool bRecupereVariableComposante(int, int, int, CAny*, CXError*) override { return false; }
  IComposant* piGetComposantNom(const wchar_t*) override { return nullptr; }
  bool bEmpileChamp(IObjetAPCode*, CXError*) override { return false; }
  // Counterpart of Release above: both do nothing, so calls need not balance for the fake itself.
  // Reference errors on the machine cannot be detected with this base.
  void AddRef() override {}
  bool bMCUInterdit() override { return false; }
  bool bMCUSuggestion() override { return false; }
  const wchar_t* pszGetMCUEmail() override { return nullptr; }
  void ActiveMCU(signed char) override {}
  unsigned long dwGetInfoMCU(int, unsigned int) override { return 0; }
  unsigned long SetInfoMCU(int, unsigned long, unsigned int) override { return 0; }
  IKLVariable* piGetVariable(const wchar_t*, unsigned int, CXError*) override { return nullptr; }
  bool bOperationContexteQB(IQBContextExtended*, CXError*, unsigned int) override { return false; }
  void SetModeSpecial(unsigned int) override {}
  // Null whatever the language. CFakeVM searches m_tabLangues instead and counts each reference it
  // gives out.
  IInfoLangue* vpiGetInfoLangueOuNull(eLANGUE, unsigned int) override { return nullptr; }
  IAppelMethode* piGetMethode(const wchar_t*, const wchar_t*, CXError*) override { return nullptr; }
  // Stays null in CFakeVM even when m_piContexteRendu is set, as does piGetContexteQBDirect. The
  // slot CFakeVM serves is piGetContexteQB, the one that takes a CXError.
  IQBContextExtended* piGetContexteQB_OBSOLETE() override { return nullptr; }
  void SetInfoContexte(eINFOCONTEXTE, CVJUnknown*, unsigned int) override {}
  CVJUnknown* pclGetInfoContexte(eINFOCONTEXTE, unsigned int) const override { return nullptr; }
  void ActionDebogueur(unsigned int) override {}
  bool bRemplitBufferSiteMap_OBSOLETE(CVJBufferMark*, unsigned int) override { return false; }
  STParamProjet* pstGetParamProjet(unsigned int) const override { return nullptr; }
  // The search record is not kept and nothing is found, so the caller has no reference to give
  // back. CFakeVM notes the record and adds a reference to the procedure it returns.
  IAppelMethode* piChercheTraitement(STChercheTraitement*, CXError*, int) override { return nullptr; }
  // Answers a failed run, unlike CFakeVM with an empty script, whose run succeeds without giving a
  // value.
  bool bExecuteTraitement(IAppelMethode*, int, CXError*, int) override { return false; }
  void ActionThreadPrincipal(unsigned int, unsigned long) override {}
  bool bMTEnCours() override { return false; }
  // CFakeVM answers its m_bThreadPrincipal, which also starts false. Code that behaves differently
  // on the main thread takes its other path until a test sets that field.
  bool bThreadPrincipal() override { return false; }
  unsigned int uGetMessageMT_OBSOLETE() override { return 0; }
  CMainVM* piGetMainVM() const override { return nullptr; }
  IObjetAPCode* piGetCallingObject() override { return nullptr; }
  void* hGetObjetCourant() override { return nullptr; }
  HWND__* hGetFenetreCourant() override { return nullptr; }
  bool bParametreNULL(int, int) override { return false; }
  bool bParametreUnicode(int, int) override { return false; }
  // This and the other parameter readers find no parameter, whatever the indexes. CFakeVM
  // overrides none of them, so a test that feeds parameters to a library needs a fake that does.
  bool bParametreGetAny(int, int, CAny*, CXError*) override { return false; }
  void* pParametreGetAdresse(int, int, unsigned int, CXError*) override { return nullptr; }
  bool bParametreGetAnyNULL(int, int, CAny*, CXError*) override { return false; }
  bool bParametreGetIVariable(int, int, IKLVariable**, CXError*) override { return false; }
  int nParametreGetID_OBSOLETE(int, int) override { return 0; }
  bool bParametreEmpile(int, int, IVM*) override { return false; }
  void RetourFonctionComposante(int, void*, unsigned int) override {}
  bool bEditeurTabulexInterdit() override { return false; }
  IParametreExecution* piGetParametreProjet() override { return nullptr; }
  void FinInitialisation() override {}
  // Unlike DebutSectionCritiqueSansVerification, which returns nothing, this one tells the caller
  // that the section was not entered. Code that waits by calling it again until it succeeds would
  // loop forever.
  bool bDebutSectionCritiqueExSansVerification(unsigned int, unsigned int) override { return false; }
  bool bParametreGetValeur(int, int, CAny*) override { return false; }
  const wchar_t* pszGetNomApercu() override { return nullptr; }
  int nGetStyleApercu() override { return 0; }
  bool bDeplacementBoutonApercu() override { return false; }
  bool bChercheTypeElement(const wchar_t*, unsigned int*, CXError*) override { return false; }
  bool bParametreGetIVariableNom(int, int, IKLVariable**, unsigned int, CXError*) override { return false; }
  bool bParametreGetNomVariable(int, int, const wchar_t**, unsigned int, CXError*) override { return false; }
  bool bExecuteCodeAJAX_OBSOLETE(u64, unsigned int, CXError*, int, unsigned int) override { return false; }
  bool bExecuteProcedureAJAX(const wchar_t*, void*, CXError*, int, unsigned int) override { return false; }
  bool bExecutionAJAXEnCours() override { return false; }
  bool bTraitementAJAX_OBSOLETE(u64, unsigned int, int*) override { return false; }
  bool bExecuteTest(u64, unsigned int, CXError*, int, unsigned int) override { return false; }
  CActionPredefinie* pclGetActionPredefinie(u64, unsigned int) override { return nullptr; }
  // CFakeVM collects the texts of bPushStringW in m_tabChaines, but not those sent here or through
  // the A, Latin, ACP, Cur and DSTR variants, which stay refused.
  bool bPushString(const wchar_t*, CXError*) override { return false; }
  bool bPushInt(int, CXError*) override { return false; }
  bool bPushBoolean(signed char, CXError*) override { return false; }
  IListeTestVM* piCreeListeTest(IListeTest*) override { return nullptr; }
  IGroupeTestVM* piCreeGroupeTest(IGroupeTest*) override { return nullptr; }
  ITestVM* piCreeTest(ITest*) override { return nullptr; }
  void SetGroupeTestNext(IGroupeTest*, ITest*) override {}
  const wchar_t* pszGetNomTestElement(const wchar_t*, unsigned int, CXError*) override { return nullptr; }
  void SetContexteTest(STContexteTest*) override {}
  int nEmpileParametre(int, int, IVM*, CXError*) override { return 0; }
  bool bSetModeAJAX(signed char) override { return false; }
  IParametreSessionWeb* piGetParametreSessionWeb() override { return nullptr; }
  bool bGetObjetAPCodeParametre(int, int, IObjetAPCode**, CXError*) override { return false; }
  bool bForceValeur(int, int, CXError*) override { return false; }
  // The four steps of a procedure call do not answer alike: this one and TermineAppelProcedure
  // return nothing, while pushing a parameter and making the call answer false. A caller sees the
  // refusal at the middle steps.
  void PrepareAppelProcedure() override {}
  bool bEmpileParametreProcedure(CAny*, signed char, signed char*) override { return false; }
  bool bAppelleProcedure(u64, unsigned int, int) override { return false; }
  void TermineAppelProcedure(int) override {}
  // Null even after a slot has answered false. Code that fetches the error after a failure must
  // accept that there is none to read.
  CXError* pclGetErreur() override { return nullptr; }
  void SetContexteVMServeurQB(IContexteVMServeurQB*) override {}
  bool bParametreGetIVariableValeur(int, int, IKLVariable**, CXError*) override { return false; }
  bool bEmpileRubriqueProcedure(IQBItemData*, int) override { return false; }
  bool bAppelleFonctionKL(int, int, int, int) override { return false; }
  void SetProfilerTemporairementInactif(signed char) override {}
  IQBContextExtended* piGetContexteQB(CXError*) override { return nullptr; }
  IQBContextExtended* piGetContexteQBDirect() override { return nullptr; }
  void SignaleWarningExecutionCodeCourant(CXError*) override {}
  bool bCLED_DEPRECATED() override { return false; }
  unsigned long dwGetInfoContexte(unsigned int, unsigned long) const override { return 0; }
  // Separate from piCreeTableau: CFakeVM overrides that slot and not this one, so an array asked
  // for here is null and does not appear in m_tabCrees.
  IKLTableau* piCreeTableauSansAgrandissement() override { return nullptr; }
  bool bPushTableau(IKLTableau*, CXError*) override { return false; }
  bool bPushVoid(CXError*) override { return false; }
  IInfoTraitement* piGetInfoTraitement(u64, unsigned int, CXError*) override { return nullptr; }
  void RetourMethodeComposante(CCtxInfo*, void*, unsigned int) override {}
  IObjetAPCode* piChercheElement(const wchar_t*) override { return nullptr; }
  bool bTermineGroupeTest(IGroupeTestVM*, CXError*) override { return false; }
  bool bTermineListeTest(IListeTestVM*, CXError*) override { return false; }
  // The three overloads differ by the type of their second argument, so a bare nullptr there is
  // ambiguous and needs a cast. None of them sets the address.
  bool vbGetAdresseObjetComposante(void*&, IObjetBase*, ITypeDescription*, int, CXError*) override { return false; }
  bool vbGetAdresseObjetComposante(void*&, IObjetComposante*, ITypeDescription*, int, CXError*) override { return false; }
  bool vbGetAdresseObjetComposante(void*&, CAny*, ITypeDescription*, int, CXError*) override { return false; }
  bool vbGetAdresseObjetComposanteParam(void*&, int, int, ITypeDescription*, int, CXError*) override { return false; }
  bool bAttacheFenetre(IFenPrincipale*, CXError*) override { return false; }
  int nOuvreFenetreFilleEx(const wchar_t*, _stINFORESOURCE*, signed char, HWND__*, int, IQBContextExtended*, CXError*) override { return 0; }
  IInfoProjet* piGetInfoProjet(unsigned int) const override { return nullptr; }
  IComposant* piGetComposantInterne() const override { return nullptr; }
  ITestVM* piSetTestEnCours(ITest*) override { return nullptr; }
  IInfoCtxCollecteur* piGetIInfoCtxCollecteur() override { return nullptr; }
  IThreadVM* piGetThreadCourant() override { return nullptr; }
  // A caller must handle null here as a failed creation. CFakeVM gives the same answer when its
  // m_bEchec is set.
  IKLTableau* piCreeTableau(EModeAgrandissement) override { return nullptr; }
  bool AppelMacro_bWarningAnomalie() override { return false; }
  bool AppelMacro_bWarningPerformance() override { return false; }
  bool AppelMacro_bWarningUAC() override { return false; }
  bool AppelMacro_bWarningInterne() override { return false; }
  ILocalisation* piGetLocalisationCodeCourant() override { return nullptr; }
  void SignaleWarningExecutionLocalisation(CXError*, ILocalisation*) override {}
  bool vbParametreConstruitChaineW(const CXYString<wchar_t>&, int, int, CXYString<wchar_t>&, CXError*) override { return false; }
  bool bPushGenerique(void*, unsigned int, CXError*) override { return false; }
  bool bCopieMembreAMembre(CAny&, const CAny&, CXError*) override { return false; }
  bool bAlloueObjetDynamique(STAlloueObjetDynamique&, CXError*) override { return false; }
  IObjetComposante* vpiCreeObjetComposante(ITypeDescription*, CXError*) override { return nullptr; }
  void vSetPlanAction(IPlanActionExec*) override {}
  // Answers 0 without setting the IObjetBase pointer. A caller that takes 0 for success must have
  // set that pointer to null beforehand.
  int veAjouteElementVide(IObjetBase*, IObjetBase**, CXError*) override { return 0; }
  bool vbEnModeFabrique() override { return false; }
  bool vbParametreGetAnyObjet(int, int, CAny*, CXError*) override { return false; }
  IObjetComposante* vpiCreeObjetComposanteParID(const wchar_t*, CXError*) override { return nullptr; }
  void AcquitteException() override {}
  bool vbParametreGetCAString(int, int, CXYString<char>&, const STOCAW*, CXError*) override { return false; }
  bool vbParametreGetCWString(int, int, CXYString<wchar_t>&, const STOCAW*, CXError*) override { return false; }
  const char* vpszParametreGetPCASTR(int, int, const STOCAW*, CXError*) override { return nullptr; }
  const wchar_t* vpszParametreGetPCWSTR(int, int, const STOCAW*, CXError*) override { return nullptr; }
  int veGetCompatAnsiUnicode() override { return 0; }
  bool vbCompatibleAlgo16() override { return false; }
  int vnGetOptionCompatible() override { return 0; }
  // Returns nothing and leaves the argument as it came, so the caller cannot tell that no settings
  // were supplied and goes on with those its object already held.
  void vGetCompatAnsiUnicode(CCompatAnsiUnicode&) override {}
  void vSetCompatAnsiUnicode(const CCompatAnsiUnicode&) override {}
  bool vbParametreConcateneChaineW(int, int, CXYString<wchar_t>&, const wchar_t*, CXError*) override { return false; }
  bool bAppelDirectFonctionComposante(int, int, int, int, CCompatAnsiUnicode::ECompatAnsiUnicode, CXError*) override { return false; }
  bool bAppelDirectFonctionComposanteCompat(int, int, int, int, const CCompatAnsiUnicode&, CXError*) override { return false; }
  bool vbCompatibleAnsi16() override { return false; }
  IEvenementProfiler* vpiCreeEvenementProfiler() override { return nullptr; }
  bool vbParametreConstruitChaineA(const CXYString<char>&, int, int, CXYString<char>&, CXError*) override { return false; }
  bool vbParametreConcateneChaineA(int, int, CXYString<char>&, const char*, CXError*) override { return false; }
  bool bPushStringA(const char*, CXError*) override { return false; }
  // One of the slots CFakeVM replaces: there the text is copied, a null one as an empty text, and
  // the answer is true.
  bool bPushStringW(const wchar_t*, CXError*) override { return false; }
  // Two overloads share this name, as for the ACP and Cur variants. A fake that overrides one of
  // them hides the other for calls made through its own type, unless it adds a using declaration.
  bool bPushStringW_Latin(const wchar_t*, CXError*) override { return false; }
  bool bPushStringW_Latin(const wchar_t*, signed char, CXError*) override { return false; }
  bool bPushStringW_ACP(const wchar_t*, CXError*) override { return false; }
  bool bPushStringW_ACP(const wchar_t*, signed char, CXError*) override { return false; }
  bool bPushStringW_Cur(const wchar_t*, CXError*) override { return false; }
  bool bPushStringW_Cur(const wchar_t*, signed char, CXError*) override { return false; }
  void SetFenetreFille(IObjetAPCode*) override {}
  // Releasing and taking back the section are both empty, so a test with this base cannot show
  // whether the code pairs them.
  void vLibereSectionCritique(STKLAppel*) override {}
  void vReprendSectionCritique(STKLAppel*) override {}
  bool vbChargeToutComposantTKX(CXError*) override { return false; }
  bool bPushDSTRA(const CXYString<char>&, CXError*) override { return false; }
  bool bPushDSTRW(const CXYString<wchar_t>&, CXError*) override { return false; }
  bool bEnumereElement(IEnumerationElement*, const wchar_t*, int) override { return false; }
  // The three slots that fill an error leave the CXError as it was. A test can check that an
  // operation failed, but not the details these slots would have put in the error.
  void vRemplitErreurIndiceInvalide(CXError*, int, int) override {}
  void vRemplitErreurElementInconnu(CXError*, const wchar_t*) override {}
  void vRemplitErreurElementIntrouvable(CXError*, const CAny&) override {}
  ISurchargeTraitement* vpiDupliqueSurcharge(IObjetAPCode*, ISurchargeTraitement*) override { return nullptr; }
  bool vbExecuteCode(u64, unsigned int, ISurchargeTraitement*, CXError*, int, signed char*) override { return false; }
  bool vbExecuteCodeAJAX(u64, unsigned int, ISurchargeTraitement*, CXError*, int) override { return false; }
  bool vbPossedeCode(u64, unsigned int, ISurchargeTraitement*) override { return false; }
  bool vbTraitementAJAX(u64, unsigned int, ISurchargeTraitement*) override { return false; }
  // There is no place to write a multiple result: the caller gets null and must test it before
  // use. Values given to vSetValeurRetourMultiType are dropped.
  CSLevel* vPrepareRetourMultiType(int, int) override { return nullptr; }
  void vSetValeurRetourMultiType(void*, int, void*, unsigned int) override {}
  IObjetAPCode* vpiGetMonChampPopup() override { return nullptr; }
  unsigned short vwGetTypeParametre(int, int, unsigned int) override { return 0; }
  // Passed on to CFakeVM's vpiGetInfoLangueOuNull, this value selects the entry of
  // m_eLangueCourante. The next slot does not make that link: it stays null even when the fake has
  // languages.
  eLANGUE veGetNationContexte() const override { return LANGUE_AUCUNE; }
  IInfoLangue* vpiGetInfoLangueNationContexteOuNull() override { return nullptr; }
  IElementMultiple* vpiGetElementMultipleNationContexte() override { return nullptr; }
  // Null matches the convention of CFakeVM's pclGetExecEx, where it means no error and nothing
  // found. The request record is left unfilled.
  CXError* vpclGetExecExNationContexte(STGetExecParam*) override { return nullptr; }
  void vFinImpression() override {}
  void vPrepareErreurNonFatale(CXError&) override {}
  void vSetErreurNonFatale(const CXError&) override {}
  IContexteAlphabet* vpiGetContexteAlphabet() override { return nullptr; }
  void vSetContexteAlphabet(IContexteAlphabet*) override {}
  bool AppelMacro_bWarningAnomalieUniqueCode(unsigned int) override { return false; }
  bool AppelMacro_bWarningPerformanceUniqueCode(unsigned int) override { return false; }
  bool vbConstruitMultiValeurParametre(int, int, CAny&, CXError*) override { return false; }
  bool vbInterditModificationDynamiqueIHM(CXError*) override { return false; }
  IVM* vpiInitialiseThreadExterne() override { return nullptr; }
  void vTermineThreadExterne() override {}
  ILocalisation* vpiGetLocalisationElement(const wchar_t*, u64) override { return nullptr; }
  CSLevel* vPrepareRetourMultiple(int, int) override { return nullptr; }
  // There is no section object to release, and the two objects given are not locked.
  ISectionCritiqueRelease* vpiEntreSectionCritiqueObjetComposante(IObjetComposante*, IObjetComposante*) override { return nullptr; }
  unsigned short vwGetTypeRetourFonctionKL(int, int, int) override { return 0; }
  bool vbVerifieParametreFonctionKL(int, int, int, CAny*, int*, CXError*) override { return false; }
  // The array reference is not set to null on failure, so the caller must initialise it if it may
  // look at it afterwards.
  bool vbParametreGetIKLTableau(int, int, IKLTableau*&, unsigned short, ITypeDescription*, CXError*) override { return false; }
  bool vbParametreGetTabAny(int, int, STTabAny&, CXError*) override { return false; }
  IVM* vpiGetVMThread(eCTE, const wchar_t*, CXPtrObjet<IAppelMethode>*, CXError*) override { return nullptr; }
  bool vbDeclareTraitementExterne(const wchar_t*, CSimpleBuffer*, CXPtrObjet<IAppelMethode>*, CXError*) override { return false; }
  void vSetContexteQBObjetAssocie(IQBContextExtended*) override {}
  // Independent of the telemetry objects: in CFakeVM this stays false even when m_piTelemetrie is
  // set, so code that asks here first may never reach vpiGetTelemetrieRequete.
  bool vbTelemetrieActive() override { return false; }
  int vnGetDelaiInactiviteTelemetrie_OBSOLETE() override { return 0; }
  void vAjouteTempsExecutionTraitement_OBSOLETE(IObjetAPCode*, unsigned int, u64) override {}
  void vAjouteTempsUtilisation_OBSOLETE(u64, u64) override {}
  const wchar_t* vpszGetNomProjet() override { return nullptr; }
  const wchar_t* vpszGetNomConfiguration() override { return nullptr; }
  ITelemetrie* vpiGetTelemetrieFenetre() override { return nullptr; }
  IVM* vpiNewVMContexte(IVM*, eTYPEVM, void*, STKLAppel*) override { return nullptr; }
  bool vbChargeComposant(STChargeComposant&) override { return false; }
  ICapturePile* vpiGetCapturePile(int, CXError*) override { return nullptr; }
  int vnEmpileCapturePile(ICapturePile*) override { return 0; }
  ITelemetrie* vpiGetTelemetrieEtat() override { return nullptr; }
  // Null means no telemetry object, and the name is dropped. CFakeVM keeps the name even when it
  // too answers null.
  ITelemetrie* vpiGetTelemetrieRequete(const wchar_t*) override { return nullptr; }
  // Neither the buffer nor the scale factor is touched, so any bytes already in the buffer are
  // still there after the failure.
  bool vbLoadBufferImage(const wchar_t*, CSimpleBuffer&, EFacteurDPIImage&, CXError*) override { return false; }
};

}  // namespace vj

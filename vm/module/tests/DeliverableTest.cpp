// The deliverable is a shared library that loads on its own and exports
// the module protocol's entry points, and nothing else of ours.
#include <set>
#include <string>

namespace {

const char* const kNOM_FICHIER = "/vj210vm.dylib";

// The calculation interface: the operators on raw values.
const std::set<std::string> kCALCUL = {
    "bIsBoolean", "bNegatif", "bIsStringAW", "bIsString", "bCanCompareEx", "bCanCompare", "wAjouteEx", "wAjoute",
    "wSoustraitEx", "wSoustrait", "wMultiplieEx", "wMultiplie", "wDiviseEx", "wDivise", "wModuloEx", "wModulo",
    "nComparaisonEx", "nComparaison", "nEgaliteEx", "nEgalite", "nInferieurEx", "nInferieur", "nSuperieurEx",
    "nSuperieur", "nOULogiqueEx", "nOULogique", "nETLogiqueEx", "nETLogique", "nCommenceParEx", "nCommencePar",
    "nCommenceParSoupleEx", "nCommenceParSouple", "nCommenceParTresSoupleEx", "nCommenceParTresSouple",
    "nContientEx", "nContientSoupleEx", "nContientTresSoupleEx", "nTermineParEx", "nTermineParSoupleEx",
    "nTermineParTresSoupleEx", "nSoupleEgalEx", "nSoupleEgal", "nPresqueEgalEx", "nPresqueEgal", "nNONLogiqueEx",
    "nNONLogique", "nAdditionEx", "nAddition", "nSoustractionEx", "nSoustraction", "nMultiplicationEx",
    "nMultiplication", "nDivisionEx", "nDivision", "nModuloEx", "nModulo", "nNegationEx", "nNegation",
    "nConversion", "InitKLCalc", "bInitKLCalcFromLoader",
};
// The conversion matrix's entries.
const std::set<std::string> kCONVERSION = {
    "nConversionDepassementExt", "nConversionDepassementEx", "nConversionDepassement", "FinConversion",
    "bInitKLConvFromLoader",
};

// The entry points vj210vm exports: the module protocol, the host entry
// points, the start and end of libraries loaded by others, the process's one
// exchange-rate table, which every library reaches through the machine, and
// the calculation and conversion entries.
const std::set<std::string> kEXPORTS = [] {
  std::set<std::string> ens = kCALCUL;
  ens.insert(kCONVERSION.begin(), kCONVERSION.end());
  ens.insert({
    "OBJ_pclGetTauxDeChange",
    "bInitLibrary",
    "TermLibrary",
    "Execution",
    "CommandeComposante",
    "pQueryProxy",
    "DLLRES_pLoadResourceModule",
    "DeclareProxy",
    "InfoComposante",
    // the start and end of a library that another one loaded
    "InitDLL",
    "InitDLLEx",
    "TermDLL",
    // the host entry points
    "KL_SetParam", "KL_Run_Res", "KL_Run_Res_W", "KL_Run_Res_Cmd", "KL_Run_Res_Cmd_W", "KL_Run_Service_Cmd",
    "KL_Run_Service_Cmd_W", "KL_Term_Service", "KL_DonneFinInit", "KL_DonneTKX", "KL_DonneTKX_W", "KL_DonneREP",
    "KL_DonneREP_W", "KL_DonneVJL", "KL_DonneVJL_W", "KL_ListeVJL", "KL_ListeVJL_W", "KL_CheminDLL",
    "KL_CheminDLL_W", "KL_ListeDLL", "KL_ListeDLL_W",
    // the embedding entries
    "nKLEInitEx", "nKLEInit", "KLETerm", "nKLEInitProjet", "nKLETermProjet", "nKLEOuvreVJL", "nKLEOuvreVJLA",
    "nKLEOuvreVJLNum", "nKLEOuvreVJLNumA", "nKLEEmpile", "nKLEEmpileEx", "nKLEExecuteProcedure",
    "nKLEExecuteProcedureA", "nKLEExecute", "nKLEExecuteA", "nKLELitVariableKL", "nKLEEcritVariableKL", "KLEReprise",
    "KLEFermeVJLNum",
    "nKLEOuvreVJLRes", "nKLEOuvreVJLResMyModule", "nKLEOuvreVJLEx", "nKLEOuvreVJLExMyModule", "KLEFermeVJLRes",
    "KLEFermeVJLResMyModule", "nKLEExecuteTraitement", "nKLEExecuteTraitementA", "nKLEAppelle", "nKLEAppelleEx",
    "nKLEEvalue", "nKLEEvalueA", "nKLECompile", "nKLECompileA", "nKLEChampExiste", "nKLEChampExisteA",
    "nKLEEcritPropElem", "nKLEEcritPropElemInd", "nKLEEcritPropElemInd2", "nKLEEcritPropElemCle",
    "nKLEEcritPropSousElem", "nKLEEcritPropSousElemInd", "nKLELitPropElem", "nKLELitPropElemInd",
    "nKLELitPropElemInd2", "nKLELitPropElemCle", "nKLELitPropSousElem", "nKLELitPropSousElemInd",
    "nKLELitPropElemAny", "nKLELitPropElemAnyInd", "nKLELitPropElemAnyInd2", "nKLEEcritPropElemA",
    "nKLEEcritPropElemIndA", "nKLEEcritPropElemInd2A", "nKLEEcritPropElemCleA", "nKLEEcritPropSousElemA",
    "nKLEEcritPropSousElemIndA", "nKLELitPropElemA", "nKLELitPropElemIndA", "nKLELitPropElemInd2A",
    "nKLELitPropElemCleA", "nKLELitPropSousElemA", "nKLELitPropSousElemIndA", "nKLELitPropElemAnyA",
    "nKLELitPropElemAnyIndA", "nKLELitPropElemAnyInd2A", "nKLEOperation", "nKLEGetQBContext", "nKLESetQBContext",
    "nKLEGetVMData", "nKLEGetVM", "nKLEGetLibShop", "nKLEGetIEXE", "nKLESetParent", "nKLESetCallback",
    "nKLESetCallbackA", "nKLESetCallbackModule", "nKLESetCallbackModuleA", "pKLESetCallbackElement",
    "pKLESetCallbackElementA", "nKLESetPECallback", "nKLESetPECallbackA", "nKLESetCompatible", "nKLESetCompatibleA",
    "pKLEGetContexteElement", "pKLEChercheContexteElement", "pKLEChercheContexteElementA",
    "pKLEModifieContexteElement", "pKLERestaureContexteElement", "nKLEOPMT",
    "nKLEInitContexteThread", "nKLETermContexteThread", "nKLEOperationThread",
  });
  return ens;
}();

}  // namespace

#include "tests/support/DeliverableTests.h"

#include <dlfcn.h>

#include "util/any/LiaisonVM.h"

namespace {

// Exactly the calculation interface and the conversion entries, each found
// by name in the built library; the 30 names other libraries bind and the
// two conversion names bind from it.
TEST(DeliverableCalcul, ExportsTheCalculationAndConversionEntries) {
  EXPECT_EQ(kCALCUL.size(), 61u);
  EXPECT_EQ(kCONVERSION.size(), 5u);
  void* h = dlopen(VJ_DELIVERABLE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  for (const std::string& s : kCALCUL) EXPECT_NE(dlsym(h, s.c_str()), nullptr) << s;
  for (const std::string& s : kCONVERSION) EXPECT_NE(dlsym(h, s.c_str()), nullptr) << s;
  for (const char* psz : vj::kNomsCalcul) EXPECT_EQ(kCALCUL.count(psz), 1u) << psz;
  const vj::STLiaisonConversion stConversion = vj::gstLiaisonConversion;
  const vj::STLiaisonCalcul stCalcul = vj::gstLiaisonCalcul;
  EXPECT_TRUE(vj::bInitKLConvFromVM(h, 2, 1));
  EXPECT_TRUE(vj::bInitKLCalcFromVM(h, 2, 1));
  EXPECT_EQ(vj::gstLiaisonConversion.piFactory->nGetVersion(), 1);
  vj::gstLiaisonConversion = stConversion;
  vj::gstLiaisonCalcul = stCalcul;
  dlclose(h);
}

}  // namespace

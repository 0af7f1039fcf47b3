// Classes written in the fixture assembler's text and run by the machine:
// their initialisation and termination code through the class loader, a
// virtual method through a reference typed by the base, a property's read
// accessor, the constructors and destructors of an instance and its base,
// and the end of a library whose class still has an instance (1139).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "include/CNomStandard.h"
#include "tests/support/ClassesAssemblees.h"
#include "tests/support/EnvironnementVM.h"
#include "util/errors/CXError.h"
#include "util/values/CNomStandardStatique.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CMemoireKL.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace vj::test {
namespace {

// What the classes' code ran, in order (opcode 0x4C: the top slot's
// integer, popped).
std::vector<i32> gtabMarques;
void Marque(CVM* pclVM) {
  gtabMarques.push_back(pclVM->pclGetNiveau(1)->Lit<i32>());
  pclVM->bDepileNiveau(1);
}

// Vehicule { Roues; virtual Parle(); Genre(); property Double (read only);
// constructor; destructor }, Velo : Vehicule { Selle; Parle(); Genre();
// constructor (which runs the base's first, as compiled code does);
// destructor }. Each piece of code marks its number.
constexpr const char* kTEXTE = R"(
.bloc version=8
.classe Vehicule code=0x500
.membre Roues I4
.methode Parle code=0x10 virtuelle
.methode Genre code=0x11
.propriete Double I4 objet=0x510
.constructeur
.destructeur
.classe Velo code=0x600
.base Vehicule
.membre Selle I4
.methode Parle code=0x10
.methode Genre code=0x11
.constructeur
.destructeur
.traitement InitVehicule objet=0x500 code=0x20000
    PushInt 1
    .octets 4C
    Leave
.traitement InitVelo objet=0x600 code=0x20000
    PushInt 2
    .octets 4C
    Leave
.traitement TermVehicule objet=0x500 code=0x20002
    PushInt 91
    .octets 4C
    Leave
.traitement TermVelo objet=0x600 code=0x20002
    PushInt 92
    .octets 4C
    Leave
.traitement ParleVehicule objet=0x500 code=0x10
    PushInt 100
    Return
.traitement GenreVehicule objet=0x500 code=0x11
    PushInt 101
    Return
.traitement ParleVelo objet=0x600 code=0x10
    PushInt 200
    Return
.traitement GenreVelo objet=0x600 code=0x11
    PushInt 201
    Return
.traitement LireDouble objet=0x510 code=0x1E0000
    PushInt 77
    Return
.traitement ConstruitVehicule objet=0x500 code=0x90000
    PushInt 10
    .octets 4C
    Leave
.traitement ConstruitVelo objet=0x600 code=0x90000
    POOPushThis
    PushVoid
    PushInt 0
    Constructor d:0
    PushInt 20
    .octets 4C
    Leave
.traitement DetruitVehicule objet=0x500 code=0xA0000
    PushInt 30
    .octets 4C
    Leave
.traitement DetruitVelo objet=0x600 code=0xA0000
    PushInt 40
    .octets 4C
    Leave
)";

class CKLClassAssemblee : public ::testing::Test {
 protected:
  void SetUp() override {
    gtabMarques.clear();
    ASSERT_TRUE(m_clClasses.bCharge(kTEXTE, m_vm.pcl())) << m_clClasses.sErreur();
    m_pclVehicule = m_clClasses.pclClasse(L"Vehicule");
    m_pclVelo = m_clClasses.pclClasse(L"Velo");
    ASSERT_NE(m_pclVehicule, nullptr);
    ASSERT_NE(m_pclVelo, nullptr);
  }
  // A method called by name through the holder, its integer result.
  i32 nAppelle(CManipuleInstance& cl, const wchar_t* pszMethode) {
    const int nNiveaux = m_vm->nGetNbNiveaux();
    m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(0);
    if (!m_vm->__bGenericCallMeth(&cl, pszMethode, 0, CVM::kAPPEL_EXPRESSION)) return -1;
    const i32 n = m_vm->nGetNbNiveaux() > nNiveaux ? m_vm->pclGetNiveau(1)->Lit<i32>() : -2;
    m_vm->DepileVersNiveau(nNiveaux);
    return n;
  }
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CEntreeRemplacee m_clMarque{gpTabInst_17_N, 0x4C, &Marque};
  test::CClassesAssemblees m_clClasses{m_env.m_clContexte};
  CKLClass* m_pclVehicule = nullptr;
  CKLClass* m_pclVelo = nullptr;
};

TEST_F(CKLClassAssemblee, LesClassesDemarrentLaBaseDAbordEtFinissentALEnvers) {
  // Started by the loader's batch: the base first (dependency ordering).
  EXPECT_EQ(gtabMarques, (std::vector<i32>{1, 2}));
  EXPECT_TRUE(m_pclVehicule->bInitialisee() && m_pclVelo->bInitialisee());
  // Asked again: nothing runs.
  EXPECT_TRUE(m_pclVelo->bExecuteInitClass(m_vm.pcl()));
  EXPECT_EQ(gtabMarques, (std::vector<i32>{1, 2}));
  // The end: in the reverse order of the start, once.
  gtabMarques.clear();
  ASSERT_TRUE(m_clClasses.bTermine(m_vm.pcl()));
  ASSERT_TRUE(m_clClasses.bTermine(m_vm.pcl()));
  EXPECT_EQ(gtabMarques, (std::vector<i32>{92, 91}));
  EXPECT_TRUE(m_pclVelo->bTerminee());
}

TEST_F(CKLClassAssemblee, UneInstanceSeConstruitBaseDAbordEtSeDetruitDeriveeDAbord) {
  gtabMarques.clear();
  unsigned char abyReference[24] = {};
  CXError clErreur(&gstMyModuleInfo0);
  ASSERT_TRUE(m_pclVelo->bInitialiseInstance(abyReference, 1, L"v", nullptr, nullptr, m_vm.pcl(), &clErreur))
      << clErreur.nGetUserErrorCode();
  EXPECT_EQ(gtabMarques, (std::vector<i32>{10, 20}));
  auto* pcl = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(abyReference));
  ASSERT_NE(pcl, nullptr);
  // The block: the header, 24 bytes, the members of both levels.
  EXPECT_EQ(m_pclVelo->nGetTailleInstance(), 16);
  EXPECT_EQ(m_pclVelo->nGetTailleAllocation(), 24u + 16u);
  gtabMarques.clear();
  EXPECT_TRUE(CKLClass::s_bLibereReferenceInstance(pcl, CKLClass::s_nGetOptionsReference(abyReference), nullptr,
                                                   m_vm.pcl()));
  EXPECT_EQ(gtabMarques, (std::vector<i32>{40, 30}));
  EXPECT_EQ(m_pclVelo->nGetNbInstance(), 0);
}

TEST_F(CKLClassAssemblee, ParUneReferenceDeLaBaseLAppelVirtuelVaAuPlusDerive) {
  CInstanceClasse* pcl = m_pclVelo->pclInitInstance(1, L"v", m_vm.pcl(), nullptr);
  ASSERT_NE(pcl, nullptr);
  CManipuleInstance clBase;
  clBase._SetInstanceClasse(pcl, m_pclVelo->pclGetManipulateur()->pclGetManipClasseBase(m_pclVehicule),
                            CManipuleInstance::REFERENCE_AUCUNE);
  EXPECT_EQ(nAppelle(clBase, L"Parle"), 200) << m_vm->pclGetErreur()->pszGetDebugMessage();
  CManipuleInstance clBase2;
  clBase2._SetInstanceClasse(pcl, m_pclVelo->pclGetManipulateur()->pclGetManipClasseBase(m_pclVehicule),
                             CManipuleInstance::REFERENCE_AUCUNE);
  EXPECT_EQ(nAppelle(clBase2, L"Genre"), 101) << m_vm->pclGetErreur()->pszGetDebugMessage();
  // The code the dispatch chooses, by the tree.
  CXError clErreur(&gstMyModuleInfo0);
  CManipuleInstance clNoeud;
  clNoeud._SetInstanceClasse(pcl, m_pclVelo->pclGetManipulateur()->pclGetManipClasseBase(m_pclVehicule),
                             CManipuleInstance::REFERENCE_AUCUNE);
  CCodeInfo* pclParle = clNoeud.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"Parle"), 0, &clErreur);
  ASSERT_NE(pclParle, nullptr);
  EXPECT_EQ(pclParle->m_qwIdObjet, 0x600u);
  EXPECT_EQ(clNoeud.pclGetManipulateur(), m_pclVelo->pclGetManipulateur());
  CManipuleInstance clNoeud2;
  clNoeud2._SetInstanceClasse(pcl, m_pclVelo->pclGetManipulateur()->pclGetManipClasseBase(m_pclVehicule),
                              CManipuleInstance::REFERENCE_AUCUNE);
  CCodeInfo* pclGenre = clNoeud2.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"Genre"), 0, &clErreur);
  ASSERT_NE(pclGenre, nullptr);
  EXPECT_EQ(pclGenre->m_qwIdObjet, 0x500u);
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
}

// A machine keeps what its calls by name found: the same call site (one
// name buffer) on instances of the base and of the derived class, through
// holders of either, goes each time to the method of the instance's class.
TEST_F(CKLClassAssemblee, UnAppelRepeteVaChaqueFoisALaMethodeDeLaClasseDeLInstance) {
  CInstanceClasse* pclVelo = m_pclVelo->pclInitInstance(1, L"v", m_vm.pcl(), nullptr);
  CInstanceClasse* pclVehicule = m_pclVehicule->pclInitInstance(1, L"w", m_vm.pcl(), nullptr);
  ASSERT_NE(pclVelo, nullptr);
  ASSERT_NE(pclVehicule, nullptr);
  CManipuleInstance clVelo, clVehicule, clVeloParLaBase;
  clVelo._SetInstanceClasse(pclVelo, nullptr, CManipuleInstance::REFERENCE_AUCUNE);
  clVehicule._SetInstanceClasse(pclVehicule, nullptr, CManipuleInstance::REFERENCE_AUCUNE);
  clVeloParLaBase._SetInstanceClasse(pclVelo, m_pclVelo->pclGetManipulateur()->pclGetManipClasseBase(m_pclVehicule),
                                     CManipuleInstance::REFERENCE_AUCUNE);
  static const wchar_t kPARLE[] = L"Parle";
  static const wchar_t kGENRE[] = L"Genre";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(nAppelle(clVehicule, kPARLE), 100) << i;
    EXPECT_EQ(nAppelle(clVelo, kPARLE), 200) << i;
    EXPECT_EQ(nAppelle(clVeloParLaBase, kPARLE), 200) << i;  // virtual
    EXPECT_EQ(nAppelle(clVeloParLaBase, kGENRE), 101) << i;  // not virtual: the base's
    EXPECT_EQ(nAppelle(clVelo, kGENRE), 201) << i;
    EXPECT_EQ(nAppelle(clVehicule, kGENRE), 101) << i;
  }
  // The same buffer holding another name calls that name.
  wchar_t szNom[8] = L"Parle";
  EXPECT_EQ(nAppelle(clVelo, szNom), 200);
  szNom[0] = L'G', szNom[1] = L'e', szNom[2] = L'n', szNom[3] = L'r', szNom[4] = L'e';
  EXPECT_EQ(nAppelle(clVelo, szNom), 201);
  szNom[4] = L'\0';
  EXPECT_EQ(nAppelle(clVelo, szNom), -1);  // "Genr": none
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_METHODE_INCONNUE));
  CKLClass::s_bLibereInstance(pclVelo, 0, m_vm.pcl());
  CKLClass::s_bLibereInstance(pclVehicule, 0, m_vm.pcl());
}

// A treatment removed from the code after calls found it: the next call
// searches again and finds no code (never the description that is gone).
TEST_F(CKLClassAssemblee, UnTraitementRetireApresDesAppelsNEstPlusAppele) {
  CInstanceClasse* pclVelo = m_pclVelo->pclInitInstance(1, L"v", m_vm.pcl(), nullptr);
  ASSERT_NE(pclVelo, nullptr);
  CManipuleInstance clVelo;
  clVelo._SetInstanceClasse(pclVelo, nullptr, CManipuleInstance::REFERENCE_AUCUNE);
  static const wchar_t kPARLE[] = L"Parle";
  EXPECT_EQ(nAppelle(clVelo, kPARLE), 200);
  EXPECT_EQ(nAppelle(clVelo, kPARLE), 200);
  CCodeBlocExec* pclBloc = m_env.m_clContexte.pclGetBlocCodeExistant();
  ASSERT_NE(pclBloc, nullptr);
  CCodeInfo* pclParle = pclBloc->__pclGetTraitementRapide(0x600, 0x10);
  ASSERT_NE(pclParle, nullptr);
  pclBloc->SupprimeTraitement(pclParle);
  EXPECT_EQ(nAppelle(clVelo, kPARLE), -1);
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_METHODE_SANS_CODE));
  CKLClass::s_bLibereInstance(pclVelo, 0, m_vm.pcl());
}

TEST_F(CKLClassAssemblee, LaLecturePasseParLAccesseurDeLaPropriete) {
  CInstanceClasse* pcl = m_pclVelo->pclInitInstance(1, L"v", m_vm.pcl(), nullptr);
  ASSERT_NE(pcl, nullptr);
  CManipuleInstance cl;
  cl._SetInstanceClasse(pcl, nullptr, CManipuleInstance::REFERENCE_AUCUNE);
  CXError clErreur(&gstMyModuleInfo0);
  const CCodeInfo* pclLire =
      cl.pclPrepareAppelPropriete(CNomStandardPile(L"double"), kGENRE_TRAITEMENT_GETTER, 0, &clErreur);
  ASSERT_NE(pclLire, nullptr) << clErreur.nGetUserErrorCode();
  const int nNiveaux = m_vm->nGetNbNiveaux();
  ASSERT_TRUE(m_vm->bAppelGetter(L"Double", &cl, nullptr, pclLire, 0)) << m_vm->pclGetErreur()->pszGetDebugMessage();
  ASSERT_GT(m_vm->nGetNbNiveaux(), nNiveaux);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 77);
  m_vm->DepileVersNiveau(nNiveaux);
  // No write accessor: 2424 names the property.
  EXPECT_EQ(cl.pclPrepareAppelPropriete(CNomStandardPile(L"Double"), kGENRE_TRAITEMENT_SETTER, 0, &clErreur),
            nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_SETTER_SANS_CODE));
  cl.bLibereReferenceInstance(m_vm.pcl());
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
}


// A property or member found by a name made on the stack (whose own
// standard form the member's search takes) is the one found by a name of
// another kind, whose member search maps the written form again: the same
// kind of object over the same memory, or none with the same error. Own
// and base members in any case, the property first, an unknown name, the
// empty name, a name longer than the stack's buffer.
TEST_F(CKLClassAssemblee, UnMembreSeTrouvePareilParUnNomDeLaPileEtParUnAutre) {
  CInstanceClasse* pcl = m_pclVelo->pclInitInstance(1, L"v", m_vm.pcl(), nullptr);
  ASSERT_NE(pcl, nullptr);
  CManipuleInstance cl;
  cl._SetInstanceClasse(pcl, nullptr, CManipuleInstance::REFERENCE_AUCUNE);
  const std::wstring sLong(CNomStandardPile::kCAPACITE + 20, L'r');
  const wchar_t* const tabNom[] = {L"selle", L"SELLE", L"Roues", L"roues", L"Double", L"Inconnu", L"", sLong.c_str()};
  int nTrouves = 0;
  for (const wchar_t* pszNom : tabNom) {
    for (const int nErreur : {0, 1}) {
      const auto bErreur = static_cast<signed char>(nErreur);
      const CNomStandardPile clPile(pszNom);
      const std::wstring sStandard = clPile.pszGetNomStandard() != nullptr ? clPile.pszGetNomStandard() : L"";
      const CNomStandardStatique clAutre(pszNom, sStandard.c_str());
      CXError clErreurPile(&gstMyModuleInfo0);
      CXError clErreurAutre(&gstMyModuleInfo0);
      const CNomStandardPile clNomPile(pszNom);
      CGeneriqueObjet* pclPile = cl.pclGetProprieteOuMembre(clNomPile, ~u64{0}, &clErreurPile, bErreur, m_vm.pcl());
      CGeneriqueObjet* pclAutre = cl.pclGetProprieteOuMembre(clAutre, ~u64{0}, &clErreurAutre, bErreur, m_vm.pcl());
      EXPECT_EQ(pclPile == nullptr, pclAutre == nullptr) << static_cast<int>(bErreur);
      EXPECT_EQ(clErreurPile.nGetUserErrorCode(), clErreurAutre.nGetUserErrorCode()) << static_cast<int>(bErreur);
      if (pclPile != nullptr && pclAutre != nullptr) {
        ++nTrouves;
        EXPECT_EQ(typeid(*pclPile), typeid(*pclAutre));
        auto* pclVariablePile = dynamic_cast<CVariable*>(pclPile);
        auto* pclVariableAutre = dynamic_cast<CVariable*>(pclAutre);
        ASSERT_EQ(pclVariablePile == nullptr, pclVariableAutre == nullptr);
        if (pclVariablePile != nullptr) {
          EXPECT_EQ(pclVariablePile->pbyGetMemoire(), pclVariableAutre->pbyGetMemoire());
          EXPECT_EQ(pclVariablePile->clGetType().wGetType(), pclVariableAutre->clGetType().wGetType());
        }
      }
      if (pclPile != nullptr) pclPile->vRelease();
      if (pclAutre != nullptr) pclAutre->vRelease();
    }
  }
  // Selle twice, Roues twice and Double, each with and without the error.
  EXPECT_EQ(nTrouves, 10);
  cl.bLibereReferenceInstance(m_vm.pcl());
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
}

// A member read pushed by the search itself (a 4- or 8-byte integer or an
// 8-byte real member of an instance, without a section of its own) leaves
// the slot the member's variable pushes; any other member gives its
// variable as before, and an unknown name nothing. Own and base members,
// 8-byte ones, one with a section, a 2-byte one, an unknown name.
TEST(CKLClassAssembleeMembre, UnMembreEntierSEmpileCommeSaVariableLEmpile) {
  test::CEnvironnementVM env;
  test::CVMTenue vm{env.pclCreeProjet()};
  test::CClassesAssemblees cl(env.m_clContexte);
  ASSERT_TRUE(cl.bCharge(".classe Base code=0x700\n.membre A I4\n"
                         ".classe Fiche code=0x710\n.base Base\n.membre B I8\n.membre C I4 section\n.membre D I4\n"
                         ".membre E R8\n.membre F I2\n",
                         vm.pcl()))
      << cl.sErreur();
  CKLClass* pclFiche = cl.pclClasse(L"Fiche");
  ASSERT_NE(pclFiche, nullptr);
  CInstanceClasse* pcl = pclFiche->pclInitInstance(1, L"f", vm.pcl(), nullptr);
  ASSERT_NE(pcl, nullptr);
  CManipuleInstance clFiche;
  clFiche._SetInstanceClasse(pcl, nullptr, CManipuleInstance::REFERENCE_AUCUNE);
  const struct {
    const wchar_t* pszNom;
    i64 nValeur;
    bool bEmpile;  // pushed by the search itself
  } tabCas[] = {{L"a", -5, true},          {L"B", i64{1} << 40, true}, {L"c", 7, false},
                {L"D", 2147483647, true}, {L"e", 0x400921FB54442D18, true}, {L"F", 300, false},
                {L"Inconnu", 0, false}};
  for (const auto& c : tabCas) {
    // The road by the member's variable, its value written first.
    CXError clErreurVariable(&gstMyModuleInfo0);
    CGeneriqueObjet* pclObjet =
        clFiche.pclGetProprieteOuMembre(CNomStandardPile(c.pszNom), ~u64{0}, &clErreurVariable, 0, vm.pcl());
    CSLevel clParVariable;
    if (auto* pclVariable = dynamic_cast<CVariable*>(pclObjet)) {
      const u16 w = pclVariable->clGetType().wGetTypeMasque();
      std::memcpy(pclVariable->pbyGetMemoire(), &c.nValeur, w == 9 || w == 12 ? 8 : w == 8 ? 4 : 2);
      ASSERT_TRUE(pclVariable->vbEmpile(&clParVariable, vm.pcl(), &clErreurVariable, 0));
    }
    if (pclObjet != nullptr) pclObjet->vRelease();
    // The road that may push at once.
    CXError clErreur(&gstMyModuleInfo0);
    CSLevel clEmpile;
    clEmpile.SetTypeSimple(9, false);
    clEmpile.Ecrit<i64>(-1);
    bool bEmpile = false;
    CGeneriqueObjet* pclAutre = clFiche.pclGetProprieteOuMembre(CNomStandardPile(c.pszNom), ~u64{0}, &clErreur, 0,
                                                                vm.pcl(), &clEmpile, &bEmpile);
    EXPECT_EQ(bEmpile, c.bEmpile) << static_cast<int>(c.pszNom[0]);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), clErreurVariable.nGetUserErrorCode());
    if (bEmpile) {
      EXPECT_EQ(pclAutre, nullptr);
      EXPECT_EQ(clEmpile.wGetType(), clParVariable.wGetType());
      EXPECT_EQ(clEmpile.bProprietaire(), clParVariable.bProprietaire());
      EXPECT_EQ(clEmpile.Lit<u64>(), clParVariable.Lit<u64>());
      EXPECT_EQ(clEmpile.Lit<i32>(), static_cast<i32>(c.nValeur));
      EXPECT_EQ(clEmpile.wGetType() == 8 ? i64{clEmpile.Lit<i32>()} : clEmpile.Lit<i64>(), c.nValeur);
    } else {
      EXPECT_EQ(pclAutre == nullptr, pclObjet == nullptr);
      EXPECT_EQ(clEmpile.Lit<i64>(), -1);  // the slot untouched
    }
    if (pclAutre != nullptr) pclAutre->vRelease();
    if (clParVariable.bProprietaire()) clParVariable.Purge(vm.pcl());
  }
  clFiche.bLibereReferenceInstance(vm.pcl());
  CKLClass::s_bLibereInstance(pcl, 0, vm.pcl());
}

// The classes of one library file do not end while one of them has a live
// instance: 1139 and no termination code; once it is gone they end.
TEST_F(CKLClassAssemblee, UneBibliothequeDontUneClasseAUneInstanceVivanteFinitAvec1139) {
  CFichierVJLPhysique clFichier(0, nullptr);
  CFichierVJLContexte clVJL(&clFichier, CFichierVJLContexte::VJL_NOMMEE, nullptr);
  m_clClasses.pclGetElement()->m_pclFichierVJL = &clVJL;
  CInstanceClasse* pcl = m_pclVehicule->pclInitInstance(1, L"v", m_vm.pcl(), nullptr);
  ASSERT_NE(pcl, nullptr);
  gtabMarques.clear();
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_FALSE(m_clClasses.clGest().bExecuteTerminaisonClasse(&clVJL, m_vm.pcl(), &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1139u);
  // Velo, started last, was walked first and has no instance: its end ran;
  // Vehicule's did not.
  EXPECT_EQ(gtabMarques, (std::vector<i32>{92}));
  EXPECT_FALSE(m_pclVehicule->bTerminee());
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());  // its destructor: 30
  EXPECT_TRUE(m_clClasses.clGest().bExecuteTerminaisonClasse(&clVJL, m_vm.pcl(), &clErreur));
  EXPECT_EQ(gtabMarques, (std::vector<i32>{92, 30, 91}));
  m_clClasses.pclGetElement()->m_pclFichierVJL = nullptr;
}


// A class whose member is of a class declared after it: the member's class
// is loaded when the description names it.
TEST(CKLClassAssembleeOrdre, UnMembreDUneClasseDeclareeApresLaChargeAuBesoin) {
  test::CEnvironnementVM env;
  test::CVMTenue vm{env.pclCreeProjet()};
  test::CClassesAssemblees cl(env.m_clContexte);
  ASSERT_TRUE(cl.bCharge(".classe Garage code=0x700\n.membre Voiture 37 classe=Auto\n"
                         ".classe Auto code=0x710\n.membre Roues I4\n",
                         nullptr))
      << cl.sErreur();
  CKLClass* pclGarage = cl.pclClasse(L"Garage");
  CKLClass* pclAuto = cl.pclClasse(L"Auto");
  ASSERT_NE(pclGarage, nullptr);
  ASSERT_NE(pclAuto, nullptr);
  EXPECT_EQ(pclGarage->pclGetMembreIndice(0)->clType.pclGetTypeStructure(), pclAuto);
}

}  // namespace
}  // namespace vj::test

// The code information block of an element: its bytes, the rules of its
// versions, the types it declares, and damaged blocks.
#include "vm/context/InformationCode.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/support/FakeEnumerations.h"
#include "tests/support/Octets.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CSimpleBuffer.h"
#include "vm/classes/CGestPOOExec.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"

namespace vj {
namespace {

using informationcode::STTypeEcrit;

CVJBufferMark clBloc(u32 nVersion, u32 nVersionLecteur, const std::vector<STTypeEcrit>& tabTypes = {},
                     const CCompatAnsiUnicode& clCompat = CCompatAnsiUnicode::Unicode, const wchar_t* pszNom = L"",
                     const CListeAttributCommun* pclAttributs = nullptr) {
  CVJBufferMark cl;
  informationcode::EcritInformationCode(cl, nVersion, nVersionLecteur, pszNom, 5, tabTypes, pclAttributs, clCompat);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return cl;
}

TEST(InformationCode, TheBytesOfAVersionOneBlock) {
  CVJBufferMark cl = clBloc(1, 1);
  EXPECT_EQ(test::Hex(cl.pGetBuffer(), static_cast<std::size_t>(cl.dwGetSize())),
            "0C 00 00 00 01 00 00 00 01 00 00 00 "  // header: size, version, oldest reader
            "19 00 00 00 E1 E1 E1 E1 "              // outer section, first marker
            "09 00 00 00 00 05 00 00 00 "           // name section: empty name, number 5
            "E2 E2 E2 E2 00 00 00 00");             // second marker, no type
}

TEST(InformationCode, VersionOneHasNoAttributePartAndKeepsVersion16) {
  CVJBufferMark cl = clBloc(1, 1, {}, CCompatAnsiUnicode::Unicode, L"FEN_Accueil");
  CElementExecution clElement;
  ASSERT_TRUE(informationcode::bLitInformationCode(cl, clElement, nullptr));
  EXPECT_EQ(clElement.m_clNomLogique, CTString(L"FEN_Accueil"));
  EXPECT_EQ(clElement.m_clNomLogiqueStandard, CTString(L"FEN_ACCUEIL"));
  EXPECT_EQ(clElement.m_nNumero, 5u);
  EXPECT_EQ(clElement.m_clCompat, CCompatAnsiUnicode::Version16);
}

TEST(InformationCode, FromVersionThreeTheCompatibilityIsRead) {
  CListeAttributCommun clAttributs;
  clAttributs.AjouteAttributChaine(static_cast<IAttributExtension::ETypeAttribut>(3), L"note");
  CVJBufferMark cl2 = clBloc(2, 2, {}, CCompatAnsiUnicode::Unicode, L"E", &clAttributs);
  CElementExecution clElement2;
  ASSERT_TRUE(informationcode::bLitInformationCode(cl2, clElement2, nullptr));
  EXPECT_EQ(clElement2.m_clCompat, CCompatAnsiUnicode::Version16);
  EXPECT_EQ(clElement2.m_clAttributs.nGetNbAttribut(), 1);
  CVJBufferMark cl3 = clBloc(3, 3, {}, CCompatAnsiUnicode::Compat16);
  CElementExecution clElement3;
  ASSERT_TRUE(informationcode::bLitInformationCode(cl3, clElement3, nullptr));
  EXPECT_EQ(clElement3.m_clCompat, CCompatAnsiUnicode::Compat16);
}

struct CDescriptionEnumeration : CEnumerationCommun {
  CDescriptionEnumeration() : CEnumerationCommun(L"") {}
};
struct CDescriptionCombinaison : CCombinaisonCommun {
  CDescriptionCombinaison() : CCombinaisonCommun(L"") {}
};

// The stored description of an enumeration or a combination of the values
// or options named.
template <class TDescription>
std::vector<unsigned char> vDescription(std::initializer_list<const wchar_t*> noms) {
  TDescription cl;
  i32 n = 0;
  for (const wchar_t* psz : noms) {
    if constexpr (std::is_same_v<TDescription, CDescriptionEnumeration>) {
      cl.DeclareMembre(test::Valeur(psz, test::STRef{-1, n++}));
    } else {
      cl.DeclareMembre(test::Option(psz, test::STRef{-1, n++}));
    }
  }
  CVJBufferMark b;
  cl.SerialiseDescription(b);
  return std::vector<unsigned char>(b.pGetBuffer(), b.pGetBuffer() + b.dwGetSize());
}

TEST(InformationCode, TypesGoToTheClassManagerAndAnUnknownKindIsSkipped) {
  CElementExecution clElement;  // outlives the types made for it
  CGestPOOExec clGest(nullptr);
  CVJBufferMark cl = clBloc(3, 1,
                            {{L"Jour", informationcode::kTYPE_ENUMERATION,
                              vDescription<CDescriptionEnumeration>({L"Lundi", L"Mardi"})},
                             {L"Inconnu", 99, {9, 9, 9, 9, 9}},
                             {L"Droits", informationcode::kTYPE_COMBINAISON, vDescription<CDescriptionCombinaison>({L"Lire"})},
                             {L"Point", informationcode::kTYPE_STRUCTURE, {7, 7}}});
  ASSERT_TRUE(informationcode::bLitInformationCode(cl, clElement, &clGest));
  // Each type is declared for the element under its name, read from its
  // description; the structure is kept unread, its two bytes with it.
  CEnumerationExec* pclJour = clGest.pclGetEnumeration(L"Jour", nullptr);
  ASSERT_NE(pclJour, nullptr);
  EXPECT_EQ(&pclJour->clGetElement(), &clElement);
  ASSERT_EQ(pclJour->nGetNbValeur(), 2);
  EXPECT_STREQ(pclJour->pclGetValeurTable(1)->pszGetNom(), L"Mardi");
  CCombinaisonExec* pclDroits = clGest.pclGetCombinaison(L"Droits", nullptr);
  ASSERT_NE(pclDroits, nullptr);
  EXPECT_EQ(pclDroits->nGetNbMembre(), 1);
  EXPECT_EQ(clGest.pclGetEnumeration(L"Inconnu", nullptr), nullptr);
  ASSERT_EQ(clGest.nGetNbStructure(), 1);
  CKLStructure* pclPoint = clGest.__pclGetStructure(L"Point");
  ASSERT_NE(pclPoint, nullptr);
  EXPECT_EQ(pclPoint->clGetDescription().dwGetSize(), 2u);
  // A description that does not read refuses the block, and its type is
  // not declared.
  CVJBufferMark clAbime = clBloc(3, 1, {{L"Mois", informationcode::kTYPE_ENUMERATION, {1, 2, 3}}});
  EXPECT_FALSE(informationcode::bLitInformationCode(clAbime, clElement, &clGest));
  EXPECT_EQ(clGest.pclGetEnumeration(L"Mois", nullptr), nullptr);
  // Without a class manager, a declared type cannot be.
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_FALSE(informationcode::bLitInformationCode(cl, clElement, nullptr));
  clGest.Term();
}

// An element whose code block carries code information: loaded into a
// context, the types it declares are the context's class loader's, made
// for the element.
TEST(InformationCode, AnElementsCodeDeclaresItsTypesToTheContextsClassLoader) {
  std::vector<u8> vAvecInfo;
  assembleur::STErreurAsm stErreur;
  ASSERT_TRUE(assembleur::bAssembleBloc(".bloc version=9\n"
                                        ".information nom=ELEM numero=5\n"
                                        ".enumeration Jour Lundi Mardi\n"
                                        ".combinaison Droits Lire\n"
                                        ".traitement T objet=0x100 code=1\n"
                                        "    Leave\n",
                                        vAvecInfo, &stErreur))
      << stErreur.sMessage;

  CContexteExecution ctx;
  CGestPOOExec clGest(nullptr);
  ctx.SetGestPOO(&clGest);
  CSimpleBuffer b;
  b.CopyBuffer(vAvecInfo.data(), static_cast<unsigned long>(vAvecInfo.size()));
  CElementExecution* pclElement = ctx.__pclChargeElement(&b, L"ELEM", nullptr, false, nullptr);
  ASSERT_NE(pclElement, nullptr);
  EXPECT_EQ(pclElement->m_clNomLogique, CTString(L"ELEM"));
  EXPECT_EQ(pclElement->m_nNumero, 5u);
  CEnumerationExec* pclJour = clGest.pclGetEnumeration(L"jour", nullptr);
  ASSERT_NE(pclJour, nullptr);
  EXPECT_EQ(&pclJour->clGetElement(), pclElement);
  EXPECT_NE(pclJour->pclGetValeur(L"Mardi", 0), nullptr);
  CCombinaisonExec* pclDroits = clGest.pclGetCombinaison(L"Droits", nullptr);
  ASSERT_NE(pclDroits, nullptr);
  EXPECT_EQ(&pclDroits->clGetElement(), pclElement);
  CInfoProchainAppel clInfoAppel;
  EXPECT_NE(ctx.vpclGetInfoTraitementMono(0x100, 1, clInfoAppel, nullptr, nullptr), nullptr);
  clGest.Term();
  ctx.SetGestPOO(nullptr);
}

TEST(InformationCode, RefusedBlocks) {
  CElementExecution clElement;
  {
    // An oldest-reader version of 4 is for a newer reader.
    CVJBufferMark cl = clBloc(4, 4);
    EXPECT_FALSE(informationcode::bLitInformationCode(cl, clElement, nullptr));
  }
  {
    // Version 0.
    CVJBufferMark cl = clBloc(0, 0);
    EXPECT_FALSE(informationcode::bLitInformationCode(cl, clElement, nullptr));
  }
  // A wrong first or second marker.
  for (std::size_t nOctet : {16u, 29u}) {
    CVJBufferMark cl = clBloc(1, 1);
    cl.pGetBuffer()[nOctet] ^= 0xFF;
    EXPECT_FALSE(informationcode::bLitInformationCode(cl, clElement, nullptr)) << nOctet;
  }
  {
    // A type count far beyond the bytes left.
    CVJBufferMark cl = clBloc(1, 1);
    cl.pGetBuffer()[36] = 0xFF;
    EXPECT_FALSE(informationcode::bLitInformationCode(cl, clElement, nullptr));
  }
  // Every cut of a valid block is refused, never read past its end.
  CGestPOOExec clGest(nullptr);
  const CVJBufferMark clComplet = clBloc(3, 3, {{L"Jour", informationcode::kTYPE_ENUMERATION, {1, 2, 3}}});
  for (u64 n = 0; n < clComplet.dwGetSize(); ++n) {
    CVJBufferMark clCourt;
    clCourt.Set(clComplet.pGetBuffer(), static_cast<unsigned long>(n));
    clCourt.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    EXPECT_FALSE(informationcode::bLitInformationCode(clCourt, clElement, &clGest)) << n;
  }
}

}  // namespace
}  // namespace vj

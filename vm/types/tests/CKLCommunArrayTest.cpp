// Array and associative array descriptions: their stored forms (known bytes,
// round trips through the type element reader, damaged inputs), identity,
// sizes, accessible dimensions and copies.
#include "vm/types/CKLCommunArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/Octets.h"
#include "tests/support/ValeursAny.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CAssociatifCommun.h"

namespace vj {
namespace {

// The machine's array, in the fixed kind its type manager makes for the
// description of a declaration.
class CDescriptionTableau : public CObjetTableau {
 public:
  CDescriptionTableau() : CObjetTableau(CObjetTableau::ARRAY_FIXE) {}
};

// The machine's type manager of a library file, its errors readable.
class CGestTypeDescriptions : public CElementExecution {
 public:
  CXError& m_clErreur = *vpclGetErreur();
};

std::string Hex(const CVJBufferMark& cl) { return test::Hex(cl.pGetBuffer(), cl.dwGetSize()); }

CVJBufferMark Buffer(const std::string& s) {
  CVJBufferMark cl;
  cl.SetAll(s.data(), static_cast<unsigned long>(s.size()));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return cl;
}

// A descriptor of word w linking a new description (one reference, the
// descriptor's).
CTypeCommun Type(u16 w, CBaseTypeStructure* pcl) {
  CTypeCommun cl(w);
  cl.SetTypeStructure(pcl);
  return cl;
}

class Descriptions : public test::CAnySansMachine {
 protected:
  CGestTypeDescriptions m_gest;
};

TEST_F(Descriptions, ArrayWithoutDimensions) {
  CDescriptionTableau cl;
  cl.SetTypeElement(CTypeCommun::TypeI4);
  EXPECT_EQ(cl.nGetTailleElement(), 4);
  EXPECT_EQ(cl.vnGetSize(), 4);
  CVJBufferMark clBuffer;
  cl.vSave(clBuffer, 0, &m_gest);
  EXPECT_EQ(Hex(clBuffer), "00 08 00");  // no dimension, then the element type's word
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CDescriptionTableau clLu;
  ASSERT_TRUE(clLu.vbLoad(clBuffer, 0, &m_gest));
  EXPECT_EQ(clLu.nGetNbDim(), 0);
  EXPECT_EQ(clLu.vnGetSize(), 4);
}

TEST_F(Descriptions, ArrayStoredFormAndTypeElement) {
  auto* pcl = new CDescriptionTableau();
  pcl->SetTypeElement(CTypeCommun::TypeI8);
  pcl->AddDim(3);
  pcl->AddDim(4);
  EXPECT_EQ(pcl->vnGetSize(), 96);
  EXPECT_EQ(pcl->vnGetTailleType(TPE_COURANTE, 0), 96);
  const CTypeCommun clType = Type(34, pcl);
  CVJBufferMark clBuffer;
  clType.SerialiseTypeElement(clBuffer, 0, &m_gest, nullptr);
  EXPECT_EQ(Hex(clBuffer), "22 00 02 03 00 00 00 04 00 00 00 09 00");
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CTypeCommun clLu;
  ASSERT_TRUE(clLu.bDeserialiseTypeElement(clBuffer, 0, &m_gest, nullptr));
  const auto* pclLu = dynamic_cast<const CKLCommunArray*>(clLu.pclGetTypeStructure());
  ASSERT_NE(pclLu, nullptr);
  EXPECT_EQ(pclLu->nGetNbDim(), 2);
  EXPECT_EQ(pclLu->nGetDim(1), 4);
  EXPECT_EQ(pclLu->nGetTailleElement(), 8);
  EXPECT_TRUE(CTypeCommun::s_bIdentique(clType, clLu));
}

TEST_F(Descriptions, DamagedArrayForms) {
  struct Cas {
    std::string sOctets;
    unsigned int nOptions;
    bool bLu;
    unsigned int nErreur;
  };
  const Cas cas[] = {
      {std::string("\x01\xFF\xFF\xFF\xFF\x08\x00", 7), 0, false, ERR_VM_DIMENSION_NEGATIVE},
      {std::string("\x01\xFF\xFF\xFF\xFF\x08\x00", 7), CKLCommunArray::kOPT_DIM_NEGATIVE, true, 0},
      {std::string("\x0B", 1) + std::string(44, '\x01') + std::string("\x08\x00", 2), 0, false, 0},  // 11 dims
      {std::string("\x0A", 1) + std::string(40, '\x01') + std::string("\x08\x00", 2), 0, true, 0},   // 10 dims
      {std::string("\x02\x01\x00\x00\x00", 5), 0, false, 0},  // cut in the sizes
      {std::string("\x01\x01\x00\x00\x00", 5), 0, false, 0},  // no element type
      {std::string(), 0, false, 0},
  };
  for (const Cas& c : cas) {
    CGestTypeDescriptions gest;
    CVJBufferMark clBuffer = Buffer(c.sOctets);
    CDescriptionTableau cl;
    EXPECT_EQ(cl.vbLoad(clBuffer, c.nOptions, &gest), c.bLu) << c.sOctets.size();
    EXPECT_EQ(gest.m_clErreur.nGetUserErrorCode(), c.nErreur) << c.sOctets.size();
    if (!c.bLu) {
      EXPECT_EQ(cl.nGetTailleElement(), 0);
    }
  }
}

TEST_F(Descriptions, ArrayIdentityAndDimensions) {
  CDescriptionTableau a, b, c;
  for (CDescriptionTableau* p : {&a, &b}) p->SetTypeElement(CTypeCommun::TypeI4);
  int an34[] = {3, 4};
  int an56[] = {5, 6};
  a.SetDim(2, an34);
  b.SetDim(2, an56);
  c.SetTypeElement(CTypeCommun::TypeI4);
  c.SetNbDim(1);
  EXPECT_TRUE(CKLCommunArray::s_bIdentique(&a, &b));  // sizes are not compared
  EXPECT_FALSE(CKLCommunArray::s_bIdentique(&a, &c));
  EXPECT_TRUE(a.vbIdentique(b));

  // Beyond the ten slots nothing changes.
  c.SetNbDim(11);
  EXPECT_EQ(c.nGetNbDim(), 1);
  for (int i = 0; i < 12; ++i) c.AddDim(1);
  EXPECT_EQ(c.nGetNbDim(), 10);
  c.SetDim(10, 99);

  // Arrays of arrays: 2 + 3 accessible dimensions; of associative arrays 0.
  auto* pclInterne = new CDescriptionTableau();
  pclInterne->SetTypeElement(CTypeCommun::TypeI4);
  pclInterne->SetNbDim(3);
  CDescriptionTableau clExterne;
  clExterne.SetNbDim(2);
  clExterne.SetTypeElement(Type(34, pclInterne));
  EXPECT_EQ(clExterne.nGetNbDimAccessible(), 5);
  CDescriptionTableau clAssociatifs;
  clAssociatifs.SetNbDim(2);
  clAssociatifs.SetTypeElement(Type(62, new CAssociatifCommun()));
  EXPECT_EQ(clAssociatifs.nGetNbDimAccessible(), 0);
  CDescriptionTableau clSansDescription;
  clSansDescription.SetNbDim(2);
  clSansDescription.SetTypeElement(CTypeCommun(34));
  EXPECT_EQ(clSansDescription.nGetNbDimAccessible(), 0);
  EXPECT_EQ(a.nGetNbDimAccessible(), 2);

  CDescriptionTableau clCopie;
  clCopie.Duplique(&clExterne);
  EXPECT_EQ(clCopie.nGetNbDim(), 2);
  EXPECT_EQ(clCopie.clGetTypeElement().pclGetTypeStructure(), pclInterne);  // shared
  EXPECT_EQ(pclInterne->nGetCompteur(), 2);
}

TEST_F(Descriptions, AssociativeArrays) {
  CAssociatifCommun cl;
  EXPECT_EQ(cl.nGetTypeCle(), 16u);
  EXPECT_EQ(cl.clGetValeurDefaut().nGetType(), 16);
  EXPECT_EQ(cl.vnGetSize(), 0);
  EXPECT_FALSE(cl.vbTypeEtendu(62, 0));
  cl.SetTypeElement(CTypeCommun::TypeI4);
  cl.SetOptions(CAssociatifCommun::kOPT_DOUBLONS | 1);
  cl.SetCapacite(100);
  cl.clGetAttributs().AjouteAttributBooleen(static_cast<IAttributExtension::ETypeAttribut>(5));

  CAssociatifCommun clAutre;
  clAutre.Duplique(&cl);
  EXPECT_EQ(clAutre.nGetCapacite(), 100u);
  EXPECT_EQ(clAutre.clGetAttributs().nGetNbAttribut(), 1);
  clAutre.SetCapacite(8);
  clAutre.clGetValeurDefaut() = test::AnyEntier(8, 3);
  EXPECT_TRUE(CAssociatifCommun::s_bIdentique(&cl, &clAutre));  // default value and capacity aside
  clAutre.SetOptions(1);
  EXPECT_FALSE(CAssociatifCommun::s_bIdentique(&cl, &clAutre));
  clAutre.SetOptions(cl.nGetOptions());
  clAutre.SetTypeCle(8);
  EXPECT_FALSE(cl.vbIdentique(clAutre));

  // Round trip through the type element, a newer writer's field skipped.
  auto* pcl = new CAssociatifCommun();
  pcl->Duplique(&cl);
  pcl->clGetValeurDefaut() = test::AnyEntier(8, 12);
  const CTypeCommun clType = Type(62, pcl);
  CVJBufferMark clBuffer;
  clType.SerialiseTypeElement(clBuffer, 0, &m_gest, nullptr);
  EXPECT_EQ(test::Hex(clBuffer.pGetBuffer(), 6), "3E 00 03 00 00 00");
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CTypeCommun clLu;
  ASSERT_TRUE(clLu.bDeserialiseTypeElement(clBuffer, 0, &m_gest, nullptr));
  EXPECT_EQ(clBuffer.dwGetOffset(), clBuffer.dwGetSize());
  const auto* pclLu = dynamic_cast<const CAssociatifCommun*>(clLu.pclGetTypeStructure());
  ASSERT_NE(pclLu, nullptr);
  EXPECT_EQ(pclLu->nGetOptions(), cl.nGetOptions());
  EXPECT_EQ(test::Lit<i32>(pclLu->clGetValeurDefaut()), 12);
  EXPECT_EQ(pclLu->clGetAttributs().nGetNbAttribut(), 1);
  EXPECT_EQ(pclLu->nGetCapacite(), 0u);  // never stored
}

TEST_F(Descriptions, AssociativeVersionsAndDamage) {
  // Version 1: no attribute list in the section.
  CVJBufferMark clBuffer;
  clBuffer << static_cast<u32>(1);
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&clBuffer);
  CTypeCommun::TypeI4.SerialiseTypeElement(clBuffer, 0, &m_gest, nullptr);
  clBuffer << static_cast<u32>(16);
  test::AnyEntier(8, 1).Serialise(clBuffer);
  clBuffer << static_cast<u32>(0);
  clBuffer << static_cast<u32>(0xDEAD);  // a later field
  CVJBufferMark::s_WriteEndMark(&clBuffer, nDebut);
  const std::string s(reinterpret_cast<const char*>(clBuffer.pGetBuffer()), clBuffer.dwGetSize());
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CAssociatifCommun cl;
  cl.clGetAttributs().AjouteAttributBooleen(static_cast<IAttributExtension::ETypeAttribut>(1));
  ASSERT_TRUE(cl.vbLoad(clBuffer, 0, &m_gest));
  EXPECT_TRUE(cl.clGetAttributs().bVide());
  EXPECT_EQ(clBuffer.dwGetOffset(), s.size());

  for (std::size_t n = 0; n < s.size() - 4; ++n) {
    CVJBufferMark clCourt = Buffer(s.substr(0, n));
    CAssociatifCommun clRien;
    EXPECT_FALSE(clRien.vbLoad(clCourt, 0, &m_gest)) << n;
  }
}

// The associative array's sections against the bytes there: 62, the
// version at 2, its section at 6 (the element, key type, default value and
// options), then its attribute list's section (version, the reserved
// section, the count, one record) to its end; then four bytes that belong
// to no one. Each damaged row is refused, the cursor within the buffer.
TEST_F(Descriptions, AssociativeSectionsPastTheirBytesAreRefused) {
  auto* pcl = new CAssociatifCommun();
  pcl->SetTypeElement(CTypeCommun::TypeI4);
  pcl->clGetAttributs().AjouteAttributBooleen(static_cast<IAttributExtension::ETypeAttribut>(5));
  const CTypeCommun clType = Type(62, pcl);
  CVJBufferMark clBuffer;
  clType.SerialiseTypeElement(clBuffer, 0, &m_gest, nullptr);
  const std::string s(reinterpret_cast<const char*>(clBuffer.pGetBuffer()), clBuffer.dwGetSize());
  CVJBufferMark clListe;
  pcl->clGetAttributs().Serialise(clListe);
  const std::size_t nListe = s.size() - clListe.dwGetSize();  // where the list's section starts
  auto fU32 = [](const std::string& t, std::size_t i) {
    u32 n = 0;
    std::memcpy(&n, t.data() + i, 4);
    return n;
  };
  ASSERT_EQ(test::Hex(s.data(), 6), "3E 00 03 00 00 00");
  ASSERT_EQ(fU32(s, 6), s.size() - 6);
  ASSERT_EQ(fU32(s, nListe), s.size() - nListe);
  ASSERT_EQ(fU32(s, nListe + 8), 4u);   // the reserved section, empty
  ASSERT_EQ(fU32(s, nListe + 12), 1u);  // one attribute
  ASSERT_EQ(fU32(s, nListe + 16), s.size() - nListe - 16);  // its record, to the end
  const std::string sReste("\xAA\xBB\xCC\xDD", 4);
  auto fAvec = [&](std::size_t i, u32 n) {
    std::string t = s + sReste;
    std::memcpy(t.data() + i, &n, 4);
    return t;
  };
  const u32 nSection = fU32(s, 6), nSectionListe = fU32(s, nListe);
  struct Cas {
    const char* pszNom;
    std::string sOctets;
    bool bLu;
  };
  const Cas cas[] = {
      {"whole, four bytes after", s + sReste, true},
      {"the section past the buffer", fAvec(6, nSection + 1000), false},
      {"the section past the buffer by one", fAvec(6, nSection + 4 + 1), false},
      {"the section to the buffer's end", fAvec(6, nSection + 4), true},
      {"the section at 2^32 - 1", fAvec(6, 0xFFFFFFFFu), false},
      {"the attribute list's section past the buffer", fAvec(nListe, nSectionListe + 1000), false},
      {"the attribute list's section past its parent's end", fAvec(nListe, nSectionListe + 4), false},
      {"the attribute count past the data", fAvec(nListe + 12, 1000), false},
      {"the attribute count at 2^31 - 1", fAvec(nListe + 12, 0x7FFFFFFF), false},
      {"the attribute record's section past the buffer", fAvec(nListe + 16, 1000), false},
  };
  for (const Cas& c : cas) {
    CVJBufferMark cl = Buffer(c.sOctets);
    CTypeCommun clLu;
    EXPECT_EQ(clLu.bDeserialiseTypeElement(cl, 0, &m_gest, nullptr), c.bLu) << c.pszNom;
    EXPECT_LE(cl.dwGetOffset(), c.sOctets.size()) << c.pszNom;
  }
}

// Descriptions nested in their element types, as deep as the bytes allow:
// the reader refuses more than 64 elements nested (no exhaustion of the
// stack), reads them within it, and leaks nothing either way.
TEST_F(Descriptions, NestingOfDescriptionsIsBounded) {
  struct Cas {
    const char* pszNom;
    std::string sNiveau;  // the bytes of one level, before its element type
    int nNiveaux;
    bool bLu;
  };
  const std::string sTableau("\x22\x00\x00", 3);  // 34, no dimension
  const std::string sTableauDyn("\x22\x10\x00", 3);  // 0x1022, no dimension
  const Cas cas[] = {
      {"arrays, 32 deep", sTableau, 32, true},
      {"arrays, 63 deep (64 elements)", sTableau, 63, true},
      {"arrays, 64 deep (65 elements)", sTableau, 64, false},
      {"arrays, 200000 deep", sTableau, 200000, false},
      {"dynamic arrays, 200000 deep", sTableauDyn, 200000, false},
  };
  for (const Cas& c : cas) {
    std::string s;
    s.reserve(c.sNiveau.size() * static_cast<std::size_t>(c.nNiveaux) + 2);
    for (int i = 0; i < c.nNiveaux; ++i) s += c.sNiveau;
    s += std::string("\x08\x00", 2);
    CGestTypeDescriptions gest;
    CVJBufferMark clBuffer = Buffer(s);
    CTypeCommun cl;
    EXPECT_EQ(cl.bDeserialiseTypeElement(clBuffer, 0, &gest, nullptr), c.bLu) << c.pszNom;
    EXPECT_LE(clBuffer.dwGetOffset(), clBuffer.dwGetSize()) << c.pszNom;
  }
}

// Associative arrays nested in their element types: each level is the word
// 62, the version, then the section of the element type and the rest.
TEST_F(Descriptions, NestingOfAssociativeArraysIsBounded) {
  for (const int nNiveaux : {16, 63, 64, 100000}) {
    // Built from the inside out: each level's section holds the next.
    CVJBufferMark clInterieur;
    CTypeCommun::TypeI4.SerialiseTypeElement(clInterieur, 0, &m_gest, nullptr);
    std::string s(reinterpret_cast<const char*>(clInterieur.pGetBuffer()), clInterieur.dwGetSize());
    std::string sQueue;
    {
      CVJBufferMark clQueue;
      clQueue << static_cast<u32>(16);
      test::AnyEntier(8, 1).Serialise(clQueue);
      clQueue << static_cast<u32>(0);
      sQueue.assign(reinterpret_cast<const char*>(clQueue.pGetBuffer()), clQueue.dwGetSize());
    }
    // Level: 3E 00, u32 version 1, u32 section length, element, tail.
    std::string sTout;
    {
      // Lengths nest: compute them from the inside out.
      std::vector<u32> anLongueur(static_cast<std::size_t>(nNiveaux));
      u64 nInterieur = s.size();
      for (int i = nNiveaux - 1; i >= 0; --i) {
        const u64 nSection = 4 + nInterieur + sQueue.size();
        anLongueur[static_cast<std::size_t>(i)] = static_cast<u32>(nSection);
        nInterieur = 2 + 4 + nSection;
      }
      sTout.reserve(static_cast<std::size_t>(nInterieur));
      for (int i = 0; i < nNiveaux; ++i) {
        const u32 n = anLongueur[static_cast<std::size_t>(i)];
        sTout += std::string("\x3E\x00\x01\x00\x00\x00", 6);
        sTout += std::string(reinterpret_cast<const char*>(&n), 4);
      }
      sTout += s;
      for (int i = 0; i < nNiveaux; ++i) sTout += sQueue;
    }
    CGestTypeDescriptions gest;
    CVJBufferMark clBuffer = Buffer(sTout);
    CTypeCommun cl;
    EXPECT_EQ(cl.bDeserialiseTypeElement(clBuffer, 0, &gest, nullptr), nNiveaux < 64) << nNiveaux;
    EXPECT_LE(clBuffer.dwGetOffset(), clBuffer.dwGetSize()) << nNiveaux;
  }
}

}  // namespace
}  // namespace vj

// Array and associative array descriptions: their stored forms (known bytes,
// round trips through the type element reader, damaged inputs), identity,
// sizes, accessible dimensions and copies.
#include "vm/types/CKLCommunArray.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace vj

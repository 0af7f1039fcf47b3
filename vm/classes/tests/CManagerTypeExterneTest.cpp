// Type lists of external enumerations and combinations: the block's bytes,
// save and load in one process sharing the types, damaged blocks, the
// checked accessors, and the operation between two types.
#include "vm/classes/CManagerTypeExterne.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeEnumerations.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CTypeExterne.h"

namespace vj {
namespace {

using test::Option;
using test::STRef;
using test::Valeur;

// Builds type lists in memory, saves them to a marked buffer, reads them back, and checks the
// bytes, the indices and the identity of the types obtained. Types carry reference counts: the two
// builders return an object with one reference for the test to release, while a list keeps its
// own. Loaded types are shared across the process, so tests compare pointers and the global type
// count around a load. Damaged blocks are written by hand with the same mark calls, and each
// buffer is rewound before it is loaded. The last test compares two enumerations directly, without
// a list.
CEnumerationExterne* pclEnumeration(const wchar_t* pszNom, std::vector<std::wstring> noms) {
  auto* pcl = new CEnumerationExterne(pszNom);
  pcl->vAddRef();
  for (std::size_t i = 0; i < noms.size(); ++i) {
    // A member's value is its position in the list: for Rouge, Vert the second gets 1, which is
    // what a later test reads back for Vert.
    pcl->DeclareMembre(Valeur(noms[i].c_str(), STRef{-1, static_cast<i32>(i)}));
  }
  EXPECT_TRUE(pcl->bConstruitValeurReelle());
  return pcl;
}
CCombinaisonExterne* pclCombinaison(const wchar_t* pszNom, std::vector<std::wstring> noms) {
  auto* pcl = new CCombinaisonExterne(pszNom);
  pcl->vAddRef();
  for (std::size_t i = 0; i < noms.size(); ++i) {
    pcl->DeclareMembre(Option(noms[i].c_str(), STRef{-1, static_cast<i32>(i)}));
  }
  // The real options are built after the last member is declared, and before the caller gets the
  // type.
  EXPECT_TRUE(pcl->bConstruitOptionReelle());
  return pcl;
}

// A list from the machine's allocation, released at the end of the scope.
struct CListe {
  CListe() : p(new CManagerTypeExterne()) {}
  ~CListe() { p->vRelease(); }
  CManagerTypeExterne* operator->() const { return p; }
  CManagerTypeExterne* p;
};

TEST(CManagerTypeExterne, UneListeVideSauveSonEnTeteEtUnCompteNul) {
  CListe l;
  CVJBufferMark b;
  l->vSauve(&b);
  // Six little-endian words: 0x18 is the whole block, 24 bytes with its own size word; 0x0C covers
  // the header, its size word plus version 1 and compatibility 1; 8 covers the count, its size
  // word plus a zero. 4 + 12 + 8 gives the 24.
  EXPECT_EQ(test::Hex(b.pGetBuffer(), b.dwGetSize(), ""), "180000000C000000010000000100000008000000" "00000000");
  CListe m;
  // Saving leaves the position at the end of what was written, and loading starts from the current
  // position.
  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_TRUE(m->vbCharge(&b, &clErreur));
  EXPECT_EQ(m->vnGetNbType(), 0);
  // The load must consume the block exactly, so that whatever follows it in a buffer could be read
  // next.
  EXPECT_EQ(b.dwGetOffset(), b.dwGetSize());
  EXPECT_EQ(m->vnGetVersionIEnumerationCombinaisonManager(), 1);
}

TEST(CManagerTypeExterne, SauverPuisChargerDonneLesMemesTypes) {
  CEnumerationExterne* e = pclEnumeration(L"Sens", {L"Haut", L"Bas"});
  CCombinaisonExterne* c = pclCombinaison(L"Droits", {L"Lire", L"Ecrire"});
  CVJBufferMark b;
  CListe l;
  EXPECT_EQ(l->vnAjouteEnumeration(e), 0);
  // Enumerations and combinations share one sequence of indices, so the combination added second
  // gets 1, not 0.
  EXPECT_EQ(l->vnAjouteCombinaison(c), 1);
  EXPECT_EQ(l->vnAjouteEnumeration(e), 0);  // the same type twice: the same index
  l->vSauve(&b);
  EXPECT_EQ(l->vGetHash(0).bValide, 1);
  e->vRelease();
  c->vRelease();
  // Loaded once: the process's types; saved and loaded again: the same
  // objects, nothing new made.
  CListe m;
  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CXError clErreur(&gstMyModuleInfo0);
  ASSERT_TRUE(m->vbCharge(&b, &clErreur));
  ASSERT_EQ(m->vnGetNbType(), 2);
  CVJBufferMark b2;
  m->vSauve(&b2);
  // Counted after the first load, which may itself register types; only what the second load adds
  // is measured.
  const int nGlobaux = CManagerTypeExterne::s_nGetNbTypeGlobal();
  CListe n;
  b2.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  ASSERT_TRUE(n->vbCharge(&b2, &clErreur));
  EXPECT_EQ(CManagerTypeExterne::s_nGetNbTypeGlobal(), nGlobaux);
  // Each successful accessor call hands over a reference that the test must give back, even when
  // two calls return the same object.
  IEnumerationVM* pe = n->vpiGetEnumeration(0);
  ICombinaisonVM* pc = n->vpiGetCombinaison(1);
  IEnumerationVM* pe2 = m->vpiGetEnumeration(0);
  ICombinaisonVM* pc2 = m->vpiGetCombinaison(1);
  ASSERT_NE(pe, nullptr);
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pe, pe2);
  EXPECT_EQ(pc, pc2);
  EXPECT_EQ(n->vGetHash(0).anMot[0], m->vGetHash(0).anMot[0]);
  // Index and kind are checked.
  EXPECT_EQ(n->vpiGetCombinaison(0), nullptr);
  // Index 1 exists but holds the combination. With two types, 2 is the first index past the end,
  // and -1 is below the start.
  EXPECT_EQ(n->vpiGetEnumeration(1), nullptr);
  EXPECT_EQ(n->vpiGetEnumeration(2), nullptr);
  EXPECT_EQ(n->vpiGetEnumeration(-1), nullptr);
  // Four releases for two objects: pe and pe2 are equal, but each came from its own accessor call.
  for (IInterfaceAddRefRelease* p : std::initializer_list<IInterfaceAddRefRelease*>{pe, pc, pe2, pc2}) p->vRelease();
}

TEST(CManagerTypeExterne, UnTypeChargeAilleursEstCreeEtPartage) {
  CVJBufferMark b;
  {
    CEnumerationExterne* e = pclEnumeration(L"Couleur", {L"Rouge", L"Vert"});
    CListe l;
    l->vnAjouteEnumeration(e);
    // The list is saved after this release, so it must hold a reference of its own to the
    // enumeration.
    e->vRelease();
    l->vSauve(&b);
  }
  // The type is gone: loading makes it, and a second load shares it.
  CListe m, n;
  CXError clErreur(&gstMyModuleInfo0);
  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  ASSERT_TRUE(m->vbCharge(&b, &clErreur));
  // Both lists read the same bytes, so the buffer is rewound again before the second load.
  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  ASSERT_TRUE(n->vbCharge(&b, &clErreur));
  IEnumerationVM* p1 = m->vpiGetEnumeration(0);
  IEnumerationVM* p2 = n->vpiGetEnumeration(0);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1, p2);
  unsigned int nValeur = 0;
  EXPECT_TRUE(p1->vbChaineVersValeurQB(L"Vert", &nValeur, &clErreur));
  EXPECT_EQ(nValeur, 1u);
  p1->vRelease();
  p2->vRelease();
}

// A block of one header and count, the words given.
CVJBufferMark Bloc(u32 nVersion, u32 nCompat, u32 nNb, u32 nGenre) {
  CVJBufferMark b;
  // Marks nest and are closed from the inside out: the count and the entry each open and close
  // within the block opened here, whose end is written last.
  const unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&b);
  CVJBufferMark::s_WriteEntete(&b, nVersion, nCompat);
  const unsigned int k = CVJBufferMark::s_dwWriteBeginMark(&b);
  b << nNb;
  CVJBufferMark::s_WriteEndMark(&b, k);
  // One entry is written whatever nonzero count is given, so only counts of 0 and 1 describe the
  // block truthfully.
  if (nNb > 0) {
    const unsigned int e = CVJBufferMark::s_dwWriteBeginMark(&b);
    b << nGenre;
    b.SetString(L"T");
    b << u32{0};
    CVJBufferMark::s_WriteEndMark(&b, e);
  }
  CVJBufferMark::s_WriteEndMark(&b, n);
  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return b;
}

TEST(CManagerTypeExterne, LesBlocsAbimesDonnentLErreurInterne) {
  struct STCas {
    u32 nVersion, nCompat, nNb, nGenre;
    int nUEL;
  };
  // In turn: a compatibility of 2, a version of 0, and an entry of kind 3. The first two stop at
  // the header and need no entry; the third has a valid header, so the failure comes from the
  // entry.
  for (const STCas& c : {STCas{1, 2, 0, 0, 151}, STCas{0, 0, 0, 0, 151}, STCas{1, 1, 1, 3, 148}}) {
    CVJBufferMark b = Bloc(c.nVersion, c.nCompat, c.nNb, c.nGenre);
    CListe l;
    CXError clErreur(&gstMyModuleInfo0);
    EXPECT_FALSE(l->vbCharge(&b, &clErreur));
    EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_INTERNE));
    // All three cases give the same user error code; the number in the debug message tells which
    // check refused the block.
    EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"UEL = " + std::to_wstring(c.nUEL)), std::wstring::npos) << c.nUEL;
    // Even a refused block is passed over to its end, so the position does not stay in the middle
    // of the damage.
    EXPECT_EQ(b.dwGetOffset(), b.dwGetSize());
  }
  // A version 2 block of compatibility 1 is read.
  CVJBufferMark b = Bloc(2, 1, 0, 0);
  CListe l;
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_TRUE(l->vbCharge(&b, &clErreur));
}

TEST(CManagerTypeExterne, UneDescriptionQuiNeSeLitPasNEnregistreRien) {
  // An enumeration entry whose description is cut short.
  CVJBufferMark b;
  const unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&b);
  CVJBufferMark::s_WriteEntete(&b, 1, 1);
  const unsigned int k = CVJBufferMark::s_dwWriteBeginMark(&b);
  b << u32{1};
  CVJBufferMark::s_WriteEndMark(&b, k);
  const unsigned int e = CVJBufferMark::s_dwWriteBeginMark(&b);
  b << u32{1};
  b.SetString(L"Abime");
  // A single byte stands where the description should be, and the entry is closed right after it.
  // The marks stay consistent, so the failure comes from the description and not from the block's
  // sizes.
  b << u8{0xFF};
  CVJBufferMark::s_WriteEndMark(&b, e);
  CVJBufferMark::s_WriteEndMark(&b, n);
  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // Taken before the load, to show that a failed entry reaches neither the list nor the types
  // shared by the process.
  const int nGlobaux = CManagerTypeExterne::s_nGetNbTypeGlobal();
  CListe l;
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_FALSE(l->vbCharge(&b, &clErreur));
  EXPECT_EQ(l->vnGetNbType(), 0);
  EXPECT_EQ(CManagerTypeExterne::s_nGetNbTypeGlobal(), nGlobaux);
}

TEST(CManagerTypeExterne, OperationEntreDeuxTypes) {
  CEnumerationExterne* a = pclEnumeration(L"Projet.Sens", {L"Haut", L"Bas"});
  // The name differs from the first in case and lacks the prefix before the dot, and the members
  // come in the opposite order; the match is still expected to be exact.
  CEnumerationExterne* b = pclEnumeration(L"sEns", {L"Bas", L"Haut"});
  CEnumerationExterne* c = pclEnumeration(L"Autre", {L"Bas"});
  CTypeOperation op;
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_EQ(CManagerTypeExterne::s_eGetOperation(*a, *b, op, 0, &clErreur), CManagerTypeExterne::kOPERATION_EXACTE);
  ASSERT_EQ(op.nA, 2);
  // Haut, at 0 in the first type, must find its counterpart although it sits at 1 in the second.
  EXPECT_NE(op.pclVersB(0), nullptr);
  CTypeOperation inverse;
  EXPECT_EQ(CManagerTypeExterne::s_eGetOperation(*b, *a, inverse, 0, &clErreur),
            CManagerTypeExterne::kOPERATION_EXACTE);
  EXPECT_EQ(inverse.tabAVersB, op.tabBVersA);  // one record serves both orders
  // Autre also has a member Bas, but with no option the differing type names are enough to refuse
  // the operation.
  EXPECT_EQ(CManagerTypeExterne::s_eGetOperation(*a, *c, op, 0, &clErreur), CManagerTypeExterne::kOPERATION_AUCUNE);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_CONVERSION_1021));
  EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"UEL = 138"), std::wstring::npos);
  // With the names left out of the comparison the same pair gets an operation. The error object is
  // null here, as no error is expected.
  EXPECT_NE(CManagerTypeExterne::s_eGetOperation(*a, *c, op, CManagerTypeExterne::kOPT_SANS_NOM, nullptr),
            CManagerTypeExterne::kOPERATION_AUCUNE);
  a->vRelease();
  b->vRelease();
  c->vRelease();
}

}  // namespace
}  // namespace vj

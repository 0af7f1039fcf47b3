// Image memo values: names, state word, lazy fetching of the bytes, image
// object references and copies; image settings records of older sizes; the
// static name object.
#include "util/values/CKLMemoImage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/FakeImageKL.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/values/CNomStandardStatique.h"
#include "util/values/CParametrageImage.h"

namespace vj {
namespace {

using test::CFakeImageKL;

// The length comes from strlen, so the terminating zero is not among the bytes: "owner" gives 5.
// The text must not be null.
CKLBIN Bin(const char* psz) { return CKLBIN(reinterpret_cast<const unsigned char*>(psz), static_cast<int>(strlen(psz))); }

// Counts the runs of the data callback. It is shared by all tests of the fixture, so it only means
// something because SetUp puts it back to 0.
int gnAppels = 0;
// Plays the owner of the bytes: it stores them itself in the value it receives, and the count
// tells whether a read had to ask for them.
void RemplitDepuisProprietaire(CKLMemoImage* pcl) {
  ++gnAppels;
  pcl->SetBinData(Bin("owner"));
}
// Only an address to recognise: it is compared and never read through.
void* gpSource = &gnAppels;
void* SourceImage(CKLMemoImage*) { return gpSource; }

class CKLMemoImageTest : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override { gnAppels = 0; }
};

// The number starts at -1, so 0 stays available as a real number, and the names start as null
// rather than as empty text.
TEST_F(CKLMemoImageTest, NewValueIsEmpty) {
  CKLMemoImage cl;
  EXPECT_EQ(cl.pszGetNomImage(), nullptr);
  EXPECT_EQ(cl.llGetNumEnr(), -1);
  EXPECT_EQ(cl.dwGetEtat(), 0u);
  EXPECT_TRUE(cl.clGetBinData().bEstVide());
  EXPECT_EQ(cl.piGetSourceImage(), nullptr);
  EXPECT_EQ(cl.dwGetRefCount(), 0u);
}

TEST_F(CKLMemoImageTest, NamesAreCopiedAndReplaced) {
  CKLMemoImage cl;
  wchar_t sz[] = L"photo.png";
  cl.SetNomImage(sz);
  // Changing the caller's buffer after the call proves that the value holds its own copy of the
  // name.
  sz[0] = L'X';
  EXPECT_STREQ(cl.pszGetNomImage(), L"photo.png");
  cl.SetNomImage(L"autre.jpg");
  EXPECT_STREQ(cl.pszGetNomImage(), L"autre.jpg");
  // Null removes the name: the getter then gives null, neither the former text nor an empty one.
  cl.SetNomImage(nullptr);
  EXPECT_EQ(cl.pszGetNomImage(), nullptr);
  cl.SetNomTable(L"CLIENT");
  cl.SetNomRubrique(L"Photo");
  cl.SetNomTableNumEnr(L"T");
  cl.SetNomRubriqueNumEnr(L"R");
  cl.SetNumEnr(42);
  EXPECT_STREQ(cl.pszGetNomRubriqueNumEnr(), L"R");
  EXPECT_EQ(cl.llGetNumEnr(), 42);
}

// Type 1 sets bit 0x8000 and types 0 and 2 clear it. Type 3 clears it too and sets 0x0010, so
// 0x8001 becomes 0x0011. Values outside 0 to 3 change nothing (0x8010 with 7 stays 0x8010), and
// bit 0x0001, which says that bytes are present, is kept throughout.
TEST_F(CKLMemoImageTest, LoadTypeByTable) {
  struct { u32 dwAvant; int nType; u32 dwApres; } cas[] = {
      {0x8001, 3, 0x0011}, {0x8011, 0, 0x0011}, {0x0001, 1, 0x8001}, {0x8000, 2, 0x0000},
      {0x8010, 7, 0x8010}, {0x0000, -1, 0x0000}, {0x0010, 3, 0x0010},
  };
  for (const auto& c : cas) {
    CKLMemoImage cl;
    // The starting state is built through the setters. The order matters: LOADTYPE_3 clears the
    // bit that LOADTYPE_1 sets, so LOADTYPE_1 has to come last to reach 0x8011.
    if (c.dwAvant & CKLMemoImage::kETAT_BINDATA) cl.SetBinData(CKLBIN());
    if (c.dwAvant & CKLMemoImage::kETAT_KLIMAGE) cl.SetLoadType(LOADTYPE_3);
    if (c.dwAvant & CKLMemoImage::kETAT_LOADTYPE1) cl.SetLoadType(LOADTYPE_1);
    ASSERT_EQ(cl.dwGetEtat(), c.dwAvant);
    cl.SetLoadType(static_cast<eLOADTYPE>(c.nType));
    EXPECT_EQ(cl.dwGetEtat(), c.dwApres) << c.nType;
  }
}

// Both sources are attached, the image object and the callback, yet bytes already held take
// precedence and neither source is asked.
TEST_F(CKLMemoImageTest, PresentDataCallsNothing) {
  CKLMemoImage cl;
  CFakeImageKL image(8, {1, 2});
  cl.SetKLImage(&image);
  cl.SetCallbackSauveKLBin(RemplitDepuisProprietaire);
  cl.SetBinData(Bin("held"));
  CKLBIN* p = cl.pclGetBinDataEx();
  EXPECT_EQ(gnAppels, 0);
  EXPECT_EQ(image.m_nEcritures, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->pbyGet()), p->nGetTaille()), "held");
  // The image was declared after the value and is therefore destroyed first. Dropping the
  // reference here keeps the value's destructor from releasing a dead object.
  cl.SetKLImage(nullptr);
}

// The first read finds no bytes and runs the callback, whose SetBinData also sets the presence
// bit. That bit is what makes the second read return without a new call.
TEST_F(CKLMemoImageTest, DataCallbackFillsOnDemand) {
  CKLMemoImage cl;
  cl.SetCallbackSauveKLBin(RemplitDepuisProprietaire);
  CKLBIN* p = cl.pclGetBinDataEx();
  EXPECT_EQ(gnAppels, 1);
  EXPECT_EQ(p->nGetTaille(), 5);
  EXPECT_EQ(cl.dwGetEtat() & CKLMemoImage::kETAT_BINDATA, CKLMemoImage::kETAT_BINDATA);
  cl.pclGetBinDataEx();
  EXPECT_EQ(gnAppels, 1);  // present now
}

// The image object is asked for its bytes from interface version 8 on. With version 7 the read
// gives an empty result, not a null pointer.
TEST_F(CKLMemoImageTest, ImageObjectByInterfaceVersion) {
  struct { int nVersion; int nTailleAttendue; } cas[] = {{7, 0}, {8, 3}, {9, 3}};
  for (const auto& c : cas) {
    CFakeImageKL image(c.nVersion, {9, 8, 7});
    {
      // The inner scope ends the value while the image is still alive, so the reference count can
      // be read after the release.
      CKLMemoImage cl;
      cl.SetKLImage(&image);
      EXPECT_EQ(image.m_nRef, 1);
      EXPECT_EQ(cl.pclGetBinDataEx()->nGetTaille(), c.nTailleAttendue) << c.nVersion;
    }
    EXPECT_EQ(image.m_nRef, 0);  // released with the value
  }
}

// The value holds one reference on its current image. Setting another releases the former one, and
// setting null releases it and clears the state bit.
TEST_F(CKLMemoImageTest, ImageObjectReferences) {
  CFakeImageKL a(8), b(8);
  CKLMemoImage cl;
  cl.SetKLImage(&a);
  cl.SetKLImage(&a);  // the same object again keeps one reference
  EXPECT_EQ(a.m_nRef, 1);
  cl.SetKLImage(&b);
  EXPECT_EQ(a.m_nRef, 0);
  EXPECT_EQ(b.m_nRef, 1);
  EXPECT_EQ(cl.dwGetEtat(), CKLMemoImage::kETAT_KLIMAGE);
  cl.SetKLImage(nullptr);
  EXPECT_EQ(b.m_nRef, 0);
  EXPECT_EQ(cl.dwGetEtat(), 0u);
}

TEST_F(CKLMemoImageTest, CopyTakesEverything) {
  CFakeImageKL image(8);
  CKLMemoImage source;
  source.SetNomImage(L"a.png");
  source.SetNomTable(L"T");
  source.SetNomRubrique(L"R");
  source.SetNomTableNumEnr(L"TN");
  source.SetNomRubriqueNumEnr(L"RN");
  // Its address serves as a recognisable pointer for the field, the callback and the context. The
  // value 0 is not used.
  int nChamp = 0;
  source.SetChamp(&nChamp);
  source.SetCallback(&nChamp);
  source.SetContexteQB(&nChamp);
  source.SetNumEnr(7);
  source.SetBinData(Bin("bytes"));
  source.SetCallbackGetSourceImage(SourceImage);
  source.SetKLImage(&image);
  // Completes the state checked below: 0x0001 from the bytes, 0x0010 from the image and 0x8000
  // from this call make 0x8011.
  source.SetLoadType(LOADTYPE_1);
  {
    CKLMemoImage copie;
    copie.SetNomImage(L"old");
    copie.CopieFrom(source);
    // Copying onto itself must change nothing. A copy that freed its names before reading the
    // source would lose them here.
    copie.CopieFrom(copie);
    EXPECT_STREQ(copie.pszGetNomImage(), L"a.png");
    // Names are duplicated, so the two pointers differ, whereas the bytes further down have the
    // same address in both values.
    EXPECT_NE(copie.pszGetNomImage(), source.pszGetNomImage());
    EXPECT_STREQ(copie.pszGetNomRubriqueNumEnr(), L"RN");
    EXPECT_EQ(copie.pGetContexteQB(), &nChamp);
    EXPECT_EQ(copie.llGetNumEnr(), 7);
    EXPECT_EQ(copie.clGetBinData().pbyGet(), source.clGetBinData().pbyGet());  // shared
    EXPECT_EQ(copie.piGetSourceImage(), gpSource);
    // One reference for the source and one for the copy; the copy gives its own back at the end of
    // the scope.
    EXPECT_EQ(image.m_nRef, 2);
    EXPECT_EQ(copie.dwGetEtat(), source.dwGetEtat());
    EXPECT_EQ(copie.dwGetEtat(), 0x8011u);
  }
  EXPECT_EQ(image.m_nRef, 1);
  source.SetKLImage(nullptr);
}

// A new value has a count of 0, so the creator must call dwAddRef to own it. The release that
// reaches 0 deletes the object: pcl dangles afterwards and must not be deleted again.
TEST_F(CKLMemoImageTest, ReleaseDestroysAtZero) {
  CKLMemoImage* pcl = new CKLMemoImage();
  pcl->SetNomImage(L"x");
  pcl->SetBinData(Bin("abc"));
  pcl->dwAddRef();
  pcl->dwAddRef();
  EXPECT_EQ(pcl->dwRelease(), 1u);
  EXPECT_EQ(pcl->dwRelease(), 0u);  // destroyed: the leak checker and the allocator count would tell
}

// ---- Image settings

void FixeTaille(CParametrageImage& rec, u32 nTaille) {
  // As an older build would have recorded it: the size is the record's first field.
  std::memcpy(reinterpret_cast<unsigned char*>(&rec), &nTaille, sizeof nTaille);
}

TEST(CParametrageImageTest, DefaultsAndLayout) {
  CParametrageImage rec;
  EXPECT_EQ(sizeof rec, 72u);
  unsigned char octets[72];
  // 42 bytes are enough to reach offset 40, the last one looked at. The first four are the size,
  // 72, lowest byte first, and bytes 8 to 11 are the transparency colour 0x00FF00FF.
  std::memcpy(octets, &rec, 42);
  const unsigned char attendu[42] = {72, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0, 0};
  EXPECT_EQ(std::memcmp(octets, attendu, 14), 0);
  EXPECT_EQ(rec.crGetCouleurTransparence(), 0xFF00FFu);
  EXPECT_EQ(octets[32], 2);
  EXPECT_EQ(rec.crGetCouleurFond(), 0u);
  EXPECT_EQ(octets[40], 255);
  EXPECT_EQ(rec.nGetSeuilTransparence(), 0);
  EXPECT_EQ(rec.piGetCollectionPage(), nullptr);
  EXPECT_EQ(rec.pstGetPalette(), nullptr);
  EXPECT_EQ(rec.nGetNbCouleursPalette(), 0);
}

// A field counts as present when the recorded size goes past its first byte. The background colour
// needs at least 37, and the palette is there at 57 but not at 56. An absent colour reads as
// 0xFBADC0DE, an absent pointer as null.
TEST(CParametrageImageTest, FieldsPresentByRecordedSize) {
  struct { u32 nTaille; u32 crFond; bool bCollection; bool bPalette; } cas[] = {
      {72, 0x123456, true, true}, {57, 0x123456, true, true}, {56, 0x123456, true, false},
      {48, 0x123456, false, false}, {37, 0x123456, false, false}, {36, 0xFBADC0DE, false, false},
      {0, 0xFBADC0DE, false, false},
  };
  tagRGBQUAD palette[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  int nCollection = 0;
  for (const auto& c : cas) {
    CParametrageImage rec;
    rec.SetCouleurFond(0x123456);
    rec.SetCollectionPage(&nCollection);
    rec.SetPalette(palette, 2);
    // The size is lowered after the fields were stored: their bytes are still in the record, and
    // only the getters' size check hides them.
    FixeTaille(rec, c.nTaille);
    EXPECT_EQ(rec.crGetCouleurFond(), c.crFond) << c.nTaille;
    EXPECT_EQ(rec.piGetCollectionPage() != nullptr, c.bCollection) << c.nTaille;
    EXPECT_EQ(rec.pstGetPalette() != nullptr, c.bPalette) << c.nTaille;

    CParametrageImage copie(rec);
    EXPECT_EQ(copie.nGetTaille(), 72u);  // the size is not copied
    // The copy has the full size, so when the source lacks the colour, the copy really stores the
    // marker 0xFBADC0DE as its colour.
    EXPECT_EQ(copie.crGetCouleurFond(), c.crFond) << c.nTaille;
    EXPECT_EQ(copie.piGetCollectionPage() != nullptr, c.bCollection) << c.nTaille;
    EXPECT_EQ(copie.pstGetPalette() != nullptr, c.bPalette) << c.nTaille;
    if (c.bPalette) {
      EXPECT_NE(copie.pstGetPalette(), rec.pstGetPalette());
      // The members of tagRGBQUAD run blue, green, red, so red is the third number of {4, 5, 6,
      // 0}.
      EXPECT_EQ(copie.pstGetPalette()[1].rgbRed, 6);
      EXPECT_EQ(copie.nGetNbCouleursPalette(), 2);
    }
    FixeTaille(rec, 72);  // its own palette is freed by its destructor
  }
}

TEST(CParametrageImageTest, AssignmentAndTargetSize) {
  CParametrageImage source;
  source.SetOpaciteCouleurTransparence(12);
  source.SetSeuilTransparence(34);
  source.SetCouleurFond(0xABCDEF);
  CParametrageImage cible;
  cible = source;
  cible = cible;
  EXPECT_EQ(cible.nGetOpaciteCouleurTransparence(), 12);
  EXPECT_EQ(cible.nGetSeuilTransparence(), 34);
  EXPECT_EQ(cible.crGetCouleurFond(), 0xABCDEFu);

  CParametrageImage petite;  // a target that has no background colour
  FixeTaille(petite, 36);
  // Assignment keeps the target's own size and skips the fields that this size does not cover.
  petite = source;
  EXPECT_EQ(petite.nGetTaille(), 36u);
  EXPECT_EQ(petite.crGetCouleurFond(), 0xFBADC0DEu);
  petite.SetCouleurFond(5);
  FixeTaille(petite, 72);
  // Once the size is back to 72 the colour shows the constructor's 0: neither the assignment nor
  // SetCouleurFond(5) wrote it.
  EXPECT_EQ(petite.crGetCouleurFond(), 0u);  // never stored
}

// A null palette leaves no palette but keeps the count given, 3. A count of 0 or less leaves no
// palette and a count of 0.
TEST(CParametrageImageTest, PaletteByTable) {
  tagRGBQUAD palette[3] = {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}};
  struct { tagRGBQUAD* pst; int n; bool bPalette; int nCompte; } cas[] = {
      {nullptr, 3, false, 3}, {palette, 3, true, 3}, {palette, 0, false, 0}, {palette, -4, false, 0}};
  for (const auto& c : cas) {
    CParametrageImage rec;
    // A first palette is set so that every case replaces an existing one; otherwise the null and
    // empty cases would pass without removing anything.
    rec.SetPalette(palette, 1);
    rec.SetPalette(c.pst, c.n);
    EXPECT_EQ(rec.pstGetPalette() != nullptr, c.bPalette) << c.n;
    EXPECT_EQ(rec.nGetNbCouleursPalette(), c.nCompte) << c.n;
    if (c.bPalette) {
      EXPECT_NE(rec.pstGetPalette(), palette);
      EXPECT_EQ(rec.pstGetPalette()[2].rgbGreen, 3);
    }
  }
}

// The standard form is taken as given, not derived from the first one. Null names read back as
// empty text.
TEST(CNomStandardStatiqueTest, BothFormsAsGiven) {
  CNomStandardStatique nom(L"Client", L"CLIENT");
  EXPECT_STREQ(nom.pszGetNom(), L"Client");
  EXPECT_STREQ(nom.pszGetNomStandard(), L"CLIENT");
  CNomStandardStatique vide(nullptr, nullptr);
  EXPECT_TRUE(vide.bEstVide());
  EXPECT_STREQ(vide.pszGetNomStandard(), L"");
}

}  // namespace
}  // namespace vj

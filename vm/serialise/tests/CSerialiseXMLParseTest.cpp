// Every document the XML writer produces is well-formed XML 1.0: class
// instances holding random values of the simple kinds (texts of random
// characters, numbers, dates, durations, dynamic values), in the normal and
// the direct form, are written and parsed by libxml2; a text holding a
// control code fails the writer (2609) rather than giving a document that
// no reader accepts.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cstring>
#include <random>
#include <string>

#include "tests/support/ClassesSerialisation.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/SerialisationClassesTest.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/serialise/CSerialiseXML.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CClasseMembres;

// True when libxml2 reads the text as a well-formed document.
bool bBienForme(const std::string& s) {
  xmlDocPtr pDoc = xmlReadMemory(s.data(), static_cast<int>(s.size()), "document.xml", nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (pDoc == nullptr) return false;
  xmlFreeDoc(pDoc);
  return true;
}

template <typename T>
void Ecrit(unsigned char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

class CSerialiseXMLParseTest : public test::CSerialisationClassesTest {
 protected:
  CSerialiseXMLParseTest() : CSerialisationClassesTest({}) {}
  std::string sDocument(CClasseMembres* pclClasse, CInstanceClasse* pclInstance, int nOptions, bool& b) {
    alignas(8) unsigned char abySlot[32] = {};
    CSerialiseInstance::s_ReferenceDirecte(abySlot, pclInstance, nullptr, nullptr);
    CTypeCommun clType(37);
    clType.SetTypeStructure(pclClasse);
    CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, abySlot, nullptr, nullptr, 0);
    CSerialiseXML cl(nOptions, L"racine", nullptr, &m_clErreur);
    cl.InitGeneration();
    b = cl.bSerialise(pclVariable);
    EXPECT_TRUE(cl.bTermine());
    pclVariable->vRelease();
    CSerialiseInstance::s_VideReference(abySlot, 37, nullptr, nullptr);
    // The normal form's DOCUMENT element is closed when the text is handed
    // over (vbRecupere).
    return (nOptions & CSerialiseXML::kOPTION_DIRECT) != 0 ? cl.sGetTexte() : cl.sGetTexte() + "</DOCUMENT>\r\n";
  }
  // A shared wide string into a member.
  static void RangeTexte(unsigned char* p, const std::wstring& s) {
    CXYString<wchar_t> cl(s.c_str());
    void* pBloc = cl.pszGetBuffer();
    strblock::Partage(pBloc);
    void* pAncien = CMemoireKL::s_pLitPointeur(p);
    CMemoireKL::s_EcritPointeur(p, pBloc);
    strblock::Libere(pAncien);
  }

};

TEST_F(CSerialiseXMLParseTest, EveryDocumentWrittenForRandomValuesParses) {
  CClasseMembres* pclValeurs = pclClasse(L"Valeurs");
  const u16 tabTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 16, 26, 27, 31};
  for (std::size_t i = 0; i < std::size(tabTypes); ++i) {
    CInfoMembre* pcl = pclValeurs->AjouteMembre((L"m" + std::to_wstring(i)).c_str(), CTypeCommun(tabTypes[i]));
    // Every other member an attribute of the direct form.
    if (i % 2 == 0) pcl->clAttributs.AjouteAttributBooleen(static_cast<IAttributExtension::ETypeAttribut>(34));
  }
  std::mt19937 clHasard(62);
  const auto Caractere = [&clHasard]() -> wchar_t {
    // Printable ASCII, the five escaped characters, TAB, LF, CR, and
    // characters of the other planes.
    static const wchar_t tab[] = {L'<', L'>', L'&', L'"', L'\'', L'\t', L'\n', L'\r', 0xE9, 0x20AC, 0x1F600};
    const unsigned n = clHasard() % 3;
    if (n == 0) return tab[clHasard() % std::size(tab)];
    return static_cast<wchar_t>(0x20 + clHasard() % 0x5F);
  };
  for (int nEssai = 0; nEssai < 60; ++nEssai) {
    CInstanceClasse* pclInstance = pclValeurs->pclInitInstance(1, L"", nullptr, &m_clErreur);
    ASSERT_NE(pclInstance, nullptr);
    unsigned char* pby = pclInstance->pbyGetMembres();
    for (std::size_t i = 0; i < std::size(tabTypes); ++i) {
      unsigned char* p = pclValeurs->pbyMembre(pby, static_cast<int>(i));
      switch (tabTypes[i]) {
        case 16: {
          std::wstring s;
          for (unsigned n = clHasard() % 12; n > 0; --n) s += Caractere();
          RangeTexte(p, s);
          break;
        }
        case 11: Ecrit(p, static_cast<float>(clHasard()) / 7.0f - 1e6f); break;
        case 12: Ecrit(p, static_cast<double>(clHasard()) * 1e-3 - 1e5); break;
        case 31: {
          auto* pclValeur = reinterpret_cast<CAny*>(p);
          const i32 n = static_cast<i32>(clHasard());
          pclValeur->__SetType(8);
          pclValeur->pclGetKind()->SetValue(&n);
          pclValeur->SetFlags(0);
          break;
        }
        default: {
          const u64 n = (static_cast<u64>(clHasard()) << 32) | clHasard();
          std::memcpy(p, &n, CTypeCommun(tabTypes[i]).nGetSize());
          break;
        }
      }
    }
    for (int nOptions : {0, static_cast<int>(CSerialiseXML::kOPTION_DIRECT)}) {
      bool b = false;
      const std::string s = sDocument(pclValeurs, pclInstance, nOptions, b);
      ASSERT_TRUE(b) << nEssai;
      EXPECT_TRUE(bBienForme(s)) << s;
    }
    CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
  }
}

TEST_F(CSerialiseXMLParseTest, AControlCodeFailsTheWriterInsteadOfAnUnreadableDocument) {
  CClasseMembres* pclTexte = pclClasse(L"Texte");
  pclTexte->AjouteMembre(L"t", CTypeCommun(16));
  CInstanceClasse* pclInstance = pclTexte->pclInitInstance(1, L"", nullptr, &m_clErreur);
  // Byte 8 is refused as the other control codes are (with 4: " (EOT)").
  for (wchar_t c : {L'\b', static_cast<wchar_t>(4), static_cast<wchar_t>(1), static_cast<wchar_t>(0x1F)}) {
    RangeTexte(pclTexte->pbyMembre(pclInstance->pbyGetMembres(), 0), std::wstring(L"a") + c);
    bool b = true;
    m_clErreur.SetUserErrorCode(0);
    sDocument(pclTexte, pclInstance, 0, b);
    EXPECT_FALSE(b) << static_cast<int>(c);
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2609u) << static_cast<int>(c);
  }
  RangeTexte(pclTexte->pbyMembre(pclInstance->pbyGetMembres(), 0), L"a\tb\r\nc");
  bool b = false;
  EXPECT_TRUE(bBienForme(sDocument(pclTexte, pclInstance, 0, b)));
  EXPECT_TRUE(b);
  CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
}

}  // namespace
}  // namespace vj

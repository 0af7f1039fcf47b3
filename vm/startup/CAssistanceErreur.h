// CAssistanceErreur: the three texts the exception window shows for an
// error: its message (with where it happened), its language call stacks
// and the detail section. Only static operations, no state. The numbered
// texts are this library's messages; one that cannot be loaded or formatted
// adds nothing.
#pragma once

namespace vj {

class CTString;
class CXError;

class CAssistanceErreur {
 public:
  // Appends the message of one error: the location line (28396 with the
  // line and caption, or 28395 with the caption; a blank and 25569 with the
  // component information; ".\r\n") or, without caption, 25568 with the
  // component information; the failed function (28391); the user message;
  // the system message (28394 as heading, "%s (%u)" with a non-zero code);
  // lines end with CR LF, the last one's removed.
  static void s_RemplitMessage(CTString& strTexte, const CXError* pclErreur);
  // Replaces the text by the error's language call stack, with the stack of
  // every sub-error that has one put in front ("\r\n\r\n" between them): the
  // last sub-error's first, the error's own last. False (empty text) when
  // the error has no stack of its own.
  static bool s_bRemplitPile(CTString& strTexte, const CXError* pclErreur);
  // Appends the detail section: "\r\n\r\n", the extra text and "\r\n\r\n"
  // when given, "----- " 28883 " -----\r\n\r\n", the caption line (28882),
  // the component line (25567) of the reference error (the second error
  // when given, else the first), a blank line after either, then the
  // reference error's full dump.
  static void s_CompleteMessage(CTString& strTexte, const wchar_t* pszLibelle, const CXError* pclErreur,
                                const wchar_t* pszTexte, const CXError* pclErreur2);
};

}  // namespace vj

/*
 * Moves text, XML, JSON and spreadsheet data into and out of data files by funnelling each family
 * of overloads into its fullest form, which makes the engine call. That form wraps the caller's
 * gauge in a stack object that lives for the length of the call, and shows the engine a null gauge
 * when there is none. HImporteXML is the exception, with two end points: the forms with a gauge
 * and a root use one engine operation, the others use another. Overloads of the same length are
 * told apart by argument type, so a string or an integer in the same place means different things.
 * The last two functions answer the current record as 8-bit text and use no gauge.
 */
#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FacadeTexte.h"
#include "util/platform/CGaugeControl.h"

// The import and export functions of the language: each overload calls one
// engine context operation, the arguments it lacks given their fixed values
// (items and attributes "*", the default separators, options 0x400 for the
// text and XML imports and 2 for the JSON import and the XML export, no
// XML or JSON file null, no gauge), with a gauge controller over the
// machine's gauge for the time of the call.

namespace vj {

namespace {
// Stands for the item list wherever an overload has none, and for the attribute list in the XML
// and JSON imports.
const wchar_t* const kIE_TOUT = L"*";
// The field separator, the string delimiter and the record separator,
// apart by U+007F.
const wchar_t* const kIE_SEPARATEURS = L",\x7F\"\x7F\r\n";
// The JSON export has no default among these constants, because each of its overloads takes the
// options from the caller.
constexpr int kIE_OPTIONS_IMPORT = 0x400;
constexpr int kIE_OPTIONS_JSON_XML = 2;
// The text import's result code without a context.
constexpr int kIE_CODE_55_NEUTRE = 2;

// Keeps the low 32 bits: 0x100000400 becomes 0x400, and -1 becomes 0xFFFFFFFF. An int argument is
// widened first and comes back with the same bits, so option flags survive, the top one included.
unsigned int nOptionsIE(long long n) { return static_cast<unsigned int>(n); }

// A gauge controller over the machine's gauge, range 0 to 100 by 1, for
// the time of a call (also over no gauge).
class CJaugeIE {
 public:
  // The controller is constructed even over a null gauge, so the presence of a gauge has to be
  // remembered separately in m_bJauge.
  explicit CJaugeIE(IJaugeExec* piJauge) : m_cl(piJauge, 0, 100, 1.0), m_bJauge(piJauge != nullptr) {}
  // Answers null when the caller gave no gauge, so the engine sees that there is none and not a
  // controller with nothing behind it. The pointer refers into this object and must not be kept
  // after it is destroyed.
  IGaugeControl* pi() { return m_bJauge ? &m_cl : nullptr; }

 private:
  CGaugeControlEx m_cl;
  bool m_bJauge;
};
}  // namespace

// ---- text

bool CComposanteQuillbase::HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte,
                                         const wchar_t* pszRubriques, const wchar_t* pszSeparateurs, int nOptions,
                                         IJaugeExec* piJauge) {
  // Declared before the engine call and outside the lambda, so the controller outlives the whole
  // import and is destroyed on return, whatever the result. The other functions that take a gauge
  // follow the same order.
  CJaugeIE clJauge(piJauge);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHImporteTexte(pszFichier, pszTexte, pszRubriques, pszSeparateurs, nOptionsIE(nOptions), clJauge.pi());
  });
}
bool CComposanteQuillbase::HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte,
                                         const wchar_t* pszRubriques, const wchar_t* pszSeparateurs, int nOptions) {
  // A null gauge still passes through the full form, where CJaugeIE turns it into a null
  // controller for the engine.
  return HImporteTexte(pszFichier, pszTexte, pszRubriques, pszSeparateurs, nOptions, nullptr);
}
bool CComposanteQuillbase::HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte,
                                         const wchar_t* pszRubriques, const wchar_t* pszSeparateurs) {
  return HImporteTexte(pszFichier, pszTexte, pszRubriques, pszSeparateurs, kIE_OPTIONS_IMPORT, nullptr);
}
// The type of the fourth argument decides its meaning: a string is the separators, an integer the
// options. A literal 0 there is an int and so means options of 0, not null separators.
bool CComposanteQuillbase::HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte,
                                         const wchar_t* pszRubriques, int nOptions, IJaugeExec* piJauge) {
  return HImporteTexte(pszFichier, pszTexte, pszRubriques, kIE_SEPARATEURS, nOptions, piJauge);
}
bool CComposanteQuillbase::HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte,
                                         const wchar_t* pszRubriques, int nOptions) {
  return HImporteTexte(pszFichier, pszTexte, pszRubriques, kIE_SEPARATEURS, nOptions, nullptr);
}
// Here the item list is the caller's, while separators and options are the defaults. The caller's
// list is passed on as it is; a null one is not replaced by "*".
bool CComposanteQuillbase::HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte,
                                         const wchar_t* pszRubriques) {
  return HImporteTexte(pszFichier, pszTexte, pszRubriques, kIE_SEPARATEURS, kIE_OPTIONS_IMPORT, nullptr);
}
// An integer in third place is the options, and all items are imported with the default
// separators. A string in that place would be taken as the item list.
bool CComposanteQuillbase::HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte, int nOptions,
                                         IJaugeExec* piJauge) {
  return HImporteTexte(pszFichier, pszTexte, kIE_TOUT, kIE_SEPARATEURS, nOptions, piJauge);
}
bool CComposanteQuillbase::HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte, int nOptions) {
  return HImporteTexte(pszFichier, pszTexte, kIE_TOUT, kIE_SEPARATEURS, nOptions, nullptr);
}
// The shortest form: a call with a file and a text file reaches the engine with "*", the default
// separators, options 0x400 and no gauge.
bool CComposanteQuillbase::HImporteTexte(const wchar_t* pszFichier, const wchar_t* pszTexte) {
  return HImporteTexte(pszFichier, pszTexte, kIE_TOUT, kIE_SEPARATEURS, kIE_OPTIONS_IMPORT, nullptr);
}

// Answers an integer code where HImporteTexte answers a bool. The engine writes the code through
// pn, and __xSortie receives kIE_CODE_55_NEUTRE as the neutral result. It calls its own engine
// operation, so a change to HImporteTexte doesn't reach it.
int CComposanteQuillbase::HImporteTexte_55(const wchar_t* pszFichier, const wchar_t* pszTexte,
                                           const wchar_t* pszRubriques, const wchar_t* pszSeparateurs, int nOptions,
                                           IJaugeExec* piJauge) {
  CJaugeIE clJauge(piJauge);
  return __xSortie(kIE_CODE_55_NEUTRE, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHImporteTexte_55(pn, pszFichier, pszTexte, pszRubriques, pszSeparateurs, nOptionsIE(nOptions),
                                 clJauge.pi());
  });
}
int CComposanteQuillbase::HImporteTexte_55(const wchar_t* pszFichier, const wchar_t* pszTexte,
                                           const wchar_t* pszRubriques, const wchar_t* pszSeparateurs, int nOptions) {
  return HImporteTexte_55(pszFichier, pszTexte, pszRubriques, pszSeparateurs, nOptions, nullptr);
}
// Among the shorter forms of this function, options can be given only together with separators;
// there is no form with an integer in fourth or third place, unlike HImporteTexte.
int CComposanteQuillbase::HImporteTexte_55(const wchar_t* pszFichier, const wchar_t* pszTexte,
                                           const wchar_t* pszRubriques, const wchar_t* pszSeparateurs) {
  return HImporteTexte_55(pszFichier, pszTexte, pszRubriques, pszSeparateurs, kIE_OPTIONS_IMPORT, nullptr);
}
int CComposanteQuillbase::HImporteTexte_55(const wchar_t* pszFichier, const wchar_t* pszTexte,
                                           const wchar_t* pszRubriques) {
  return HImporteTexte_55(pszFichier, pszTexte, pszRubriques, kIE_SEPARATEURS, kIE_OPTIONS_IMPORT, nullptr);
}
// Fills the same defaults as the two-argument HImporteTexte, so the two differ in the engine
// operation and the kind of result, not in what is imported.
int CComposanteQuillbase::HImporteTexte_55(const wchar_t* pszFichier, const wchar_t* pszTexte) {
  return HImporteTexte_55(pszFichier, pszTexte, kIE_TOUT, kIE_SEPARATEURS, kIE_OPTIONS_IMPORT, nullptr);
}

// ---- XML and JSON imports

bool CComposanteQuillbase::HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques,
                                       const wchar_t* pszAttributs, int nOptions, IJaugeExec* piJauge,
                                       const wchar_t* pszRacine) {
  // End point of the forms that carry a gauge and a root. They go through bHImporteXML2, the
  // operation that accepts the root; the forms without them end in bHImporteXML further down.
  CJaugeIE clJauge(piJauge);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHImporteXML2(pszFichier, pszXML, pszRubriques, pszAttributs, nOptionsIE(nOptions), clJauge.pi(),
                             pszRacine);
  });
}
// Attributes default to "*" here. The gauge and the root have no default in this group, so a
// caller gives both, null included, to reach it.
bool CComposanteQuillbase::HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques,
                                       int nOptions, IJaugeExec* piJauge, const wchar_t* pszRacine) {
  return HImporteXML(pszFichier, pszXML, pszRubriques, kIE_TOUT, nOptions, piJauge, pszRacine);
}
bool CComposanteQuillbase::HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, int nOptions,
                                       IJaugeExec* piJauge, const wchar_t* pszRacine) {
  return HImporteXML(pszFichier, pszXML, kIE_TOUT, kIE_TOUT, nOptions, piJauge, pszRacine);
}
// With an integer directly after the file there is no XML file, and null is passed for it; items
// and attributes are both "*".
bool CComposanteQuillbase::HImporteXML(const wchar_t* pszFichier, int nOptions, IJaugeExec* piJauge,
                                       const wchar_t* pszRacine) {
  return HImporteXML(pszFichier, nullptr, kIE_TOUT, kIE_TOUT, nOptions, piJauge, pszRacine);
}
// Second end point: no controller is created, the engine gets a null gauge and no root is passed.
// A change meant for all XML imports has to be made both here and in the form that calls
// bHImporteXML2.
bool CComposanteQuillbase::HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques,
                                       const wchar_t* pszAttributs, int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHImporteXML(pszFichier, pszXML, pszRubriques, pszAttributs, nOptionsIE(nOptions), nullptr);
  });
}
bool CComposanteQuillbase::HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques,
                                       const wchar_t* pszAttributs) {
  return HImporteXML(pszFichier, pszXML, pszRubriques, pszAttributs, kIE_OPTIONS_IMPORT);
}
// An integer in fourth place is the options and the attributes become "*"; a string in that place
// is the attribute list, and the options then default to 0x400.
bool CComposanteQuillbase::HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques,
                                       int nOptions) {
  return HImporteXML(pszFichier, pszXML, pszRubriques, kIE_TOUT, nOptions);
}
bool CComposanteQuillbase::HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML,
                                       const wchar_t* pszRubriques) {
  return HImporteXML(pszFichier, pszXML, pszRubriques, kIE_TOUT, kIE_OPTIONS_IMPORT);
}
// An integer in third place is the options, with all items and all attributes.
bool CComposanteQuillbase::HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, int nOptions) {
  return HImporteXML(pszFichier, pszXML, kIE_TOUT, kIE_TOUT, nOptions);
}
bool CComposanteQuillbase::HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML) {
  return HImporteXML(pszFichier, pszXML, kIE_TOUT, kIE_TOUT, kIE_OPTIONS_IMPORT);
}
// The second argument picks the form: a string names the XML file, an integer is the options and
// leaves the XML file null. A literal 0 is an exact match for int and so selects this form.
bool CComposanteQuillbase::HImporteXML(const wchar_t* pszFichier, int nOptions) {
  return HImporteXML(pszFichier, nullptr, kIE_TOUT, kIE_TOUT, nOptions);
}
bool CComposanteQuillbase::HImporteXML(const wchar_t* pszFichier) {
  return HImporteXML(pszFichier, nullptr, kIE_TOUT, kIE_TOUT, kIE_OPTIONS_IMPORT);
}
// Options given as 64 bits are cut to their low 32 and cast to int. The cast matters for overload
// choice: a long long argument would select this same function again without end, and an unsigned
// int would be ambiguous between the int and long long forms.
bool CComposanteQuillbase::HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques,
                                       const wchar_t* pszAttributs, long long llOptions, IJaugeExec* piJauge,
                                       const wchar_t* pszRacine) {
  return HImporteXML(pszFichier, pszXML, pszRubriques, pszAttributs, static_cast<int>(nOptionsIE(llOptions)), piJauge,
                     pszRacine);
}
// The same narrowing for the form without gauge or root, so it ends in bHImporteXML. These two are
// the only 64-bit forms; both require the attributes.
bool CComposanteQuillbase::HImporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques,
                                       const wchar_t* pszAttributs, long long llOptions) {
  return HImporteXML(pszFichier, pszXML, pszRubriques, pszAttributs, static_cast<int>(nOptionsIE(llOptions)));
}

bool CComposanteQuillbase::HImporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON,
                                        const wchar_t* pszRubriques, const wchar_t* pszAttributs, int nOptions,
                                        IJaugeExec* piJauge) {
  // JSON has a single end point, unlike XML: with or without a gauge, the call ends in
  // bHImporteJSON.
  CJaugeIE clJauge(piJauge);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHImporteJSON(pszFichier, pszJSON, pszRubriques, pszAttributs, nOptionsIE(nOptions), clJauge.pi());
  });
}
bool CComposanteQuillbase::HImporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON,
                                        const wchar_t* pszRubriques, const wchar_t* pszAttributs, int nOptions) {
  return HImporteJSON(pszFichier, pszJSON, pszRubriques, pszAttributs, nOptions, nullptr);
}
// The shorter JSON forms all use options 2, not the 0x400 of the text and XML imports. To choose
// other options a caller must also give items and attributes.
bool CComposanteQuillbase::HImporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON,
                                        const wchar_t* pszRubriques, const wchar_t* pszAttributs) {
  return HImporteJSON(pszFichier, pszJSON, pszRubriques, pszAttributs, kIE_OPTIONS_JSON_XML, nullptr);
}
bool CComposanteQuillbase::HImporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON,
                                        const wchar_t* pszRubriques) {
  return HImporteJSON(pszFichier, pszJSON, pszRubriques, kIE_TOUT, kIE_OPTIONS_JSON_XML, nullptr);
}
bool CComposanteQuillbase::HImporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON) {
  return HImporteJSON(pszFichier, pszJSON, kIE_TOUT, kIE_TOUT, kIE_OPTIONS_JSON_XML, nullptr);
}

// No argument has a default here except the gauge: sheet number, items and options come from the
// caller. The sheet number goes to the engine unchanged and isn't checked against a range.
bool CComposanteQuillbase::HImporteXLS(const wchar_t* pszFichier, const wchar_t* pszXLS, int nFeuille,
                                       const wchar_t* pszRubriques, int nOptions, IJaugeExec* piJauge) {
  CJaugeIE clJauge(piJauge);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHImporteXLS(pszFichier, pszXLS, nFeuille, pszRubriques, nOptionsIE(nOptions), clJauge.pi());
  });
}
bool CComposanteQuillbase::HImporteXLS(const wchar_t* pszFichier, const wchar_t* pszXLS, int nFeuille,
                                       const wchar_t* pszRubriques, int nOptions) {
  return HImporteXLS(pszFichier, pszXLS, nFeuille, pszRubriques, nOptions, nullptr);
}

// ---- exports

bool CComposanteQuillbase::HExporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques,
                                       int nOptions, IJaugeExec* piJauge) {
  // All forms of HExporteXML end here. The export takes no attribute list, so unlike the imports
  // only the items are ever filled with "*".
  CJaugeIE clJauge(piJauge);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHExporteXML(pszFichier, pszXML, pszRubriques, nOptionsIE(nOptions), clJauge.pi());
  });
}
bool CComposanteQuillbase::HExporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, const wchar_t* pszRubriques,
                                       int nOptions) {
  return HExporteXML(pszFichier, pszXML, pszRubriques, nOptions, nullptr);
}
bool CComposanteQuillbase::HExporteXML(const wchar_t* pszFichier, const wchar_t* pszXML,
                                       const wchar_t* pszRubriques) {
  return HExporteXML(pszFichier, pszXML, pszRubriques, kIE_OPTIONS_JSON_XML, nullptr);
}
// A third argument that is an integer is the options and the items become "*"; a string there is
// the item list, and the options default to 2.
bool CComposanteQuillbase::HExporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, int nOptions,
                                       IJaugeExec* piJauge) {
  return HExporteXML(pszFichier, pszXML, kIE_TOUT, nOptions, piJauge);
}
bool CComposanteQuillbase::HExporteXML(const wchar_t* pszFichier, const wchar_t* pszXML, int nOptions) {
  return HExporteXML(pszFichier, pszXML, kIE_TOUT, nOptions, nullptr);
}
bool CComposanteQuillbase::HExporteXML(const wchar_t* pszFichier, const wchar_t* pszXML) {
  return HExporteXML(pszFichier, pszXML, kIE_TOUT, kIE_OPTIONS_JSON_XML, nullptr);
}
// An integer directly after the file leaves the XML file null, so a call with a file, 2 and a
// gauge reaches the engine with null, "*", 2 and the wrapped gauge.
bool CComposanteQuillbase::HExporteXML(const wchar_t* pszFichier, int nOptions, IJaugeExec* piJauge) {
  return HExporteXML(pszFichier, nullptr, kIE_TOUT, nOptions, piJauge);
}
bool CComposanteQuillbase::HExporteXML(const wchar_t* pszFichier, int nOptions) {
  return HExporteXML(pszFichier, nullptr, kIE_TOUT, nOptions, nullptr);
}
// Reaches the engine with no XML file, "*", options 2 and no gauge.
bool CComposanteQuillbase::HExporteXML(const wchar_t* pszFichier) {
  return HExporteXML(pszFichier, nullptr, kIE_TOUT, kIE_OPTIONS_JSON_XML, nullptr);
}

bool CComposanteQuillbase::HExporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON,
                                        const wchar_t* pszRubriques, int nOptions, IJaugeExec* piJauge) {
  CJaugeIE clJauge(piJauge);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHExporteJSON(pszFichier, pszJSON, pszRubriques, nOptionsIE(nOptions), clJauge.pi());
  });
}
bool CComposanteQuillbase::HExporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON,
                                        const wchar_t* pszRubriques, int nOptions) {
  return HExporteJSON(pszFichier, pszJSON, pszRubriques, nOptions, nullptr);
}
// Fills the items as the XML export does, but keeps the options as a required argument.
bool CComposanteQuillbase::HExporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON, int nOptions,
                                        IJaugeExec* piJauge) {
  return HExporteJSON(pszFichier, pszJSON, kIE_TOUT, nOptions, piJauge);
}
bool CComposanteQuillbase::HExporteJSON(const wchar_t* pszFichier, const wchar_t* pszJSON, int nOptions) {
  return HExporteJSON(pszFichier, pszJSON, kIE_TOUT, nOptions, nullptr);
}
// Without a JSON file name the engine gets null, and the integer in second place is read as the
// options.
bool CComposanteQuillbase::HExporteJSON(const wchar_t* pszFichier, int nOptions, IJaugeExec* piJauge) {
  return HExporteJSON(pszFichier, nullptr, kIE_TOUT, nOptions, piJauge);
}
bool CComposanteQuillbase::HExporteJSON(const wchar_t* pszFichier, int nOptions) {
  return HExporteJSON(pszFichier, nullptr, kIE_TOUT, nOptions, nullptr);
}

// ---- the current record as a text

CXYString<char> CComposanteQuillbase::HEnregistrementVersXML(const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                                             int nOptions) {
  // The engine writes an 8-bit text through a char pointer, hence __sTexteMoteurA in place of the
  // wide helper that the filter functions use. Both the item list and the options must be given;
  // nothing is defaulted.
  return __sTexteMoteurA([&](IQBContextExtended& ctx, char** ppsz) {
    return ctx.bHEnregistrementVersXML(ppsz, pszFichier, pszRubriques, nOptionsIE(nOptions));
  });
}
CXYString<char> CComposanteQuillbase::HEnregistrementVersJSON(const wchar_t* pszFichier,
                                                              const wchar_t* pszRubriques) {
  // The JSON form has no options argument, in the language function or in the engine operation.
  return __sTexteMoteurA(
      [&](IQBContextExtended& ctx, char** ppsz) { return ctx.bHEnregistrementVersJSON(ppsz, pszFichier, pszRubriques); });
}

}  // namespace vj

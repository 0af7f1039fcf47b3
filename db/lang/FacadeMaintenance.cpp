/*
 * Turns the language's maintenance calls into calls on the engine's extended context. Shorter
 * overloads fill in defaults and hand over to a fuller one, and the form at the end of each chain
 * wraps an engine method in a lambda. The lambda goes to __bAppel when the answer is success or
 * failure, and to __xSortie when the engine writes a result through an out pointer; __xSortie also
 * gets the value to use when there is no result. A gauge from the language is wrapped in a
 * controller that lives on the stack until the call is over. Regeneration sends its many overloads
 * through one private helper.
 */
#include <optional>

#include "db/component/CComposanteQuillbase.h"
#include "include/IQBLinkDescription.h"
#include "util/platform/CGaugeControl.h"

// The journal, index and file maintenance functions of the language, its
// management switches and its modification bans.

namespace vj {

namespace {
// Values that stand for omitted arguments.
constexpr int kMAINT_MODE_REINDEXE = 4;
// Passed by the HGereIntegrite overloads that take no constraint argument, with or without a
// connection, so both groups share one default.
constexpr int kMAINT_CONTRAINTES_TOUTES = 8;
// Results that the engine did not give.
constexpr int kMAINT_CODE_55_NEUTRE = 7;
// Both HVerifieIndex forms that call the engine hand this to __xSortie, so a check with a gauge
// and one without fall back to the same answer.
constexpr int kMAINT_VERIFIE_INDEX_NEUTRE = 2;
// The fallback of HVerifieStructure is not zero, so a caller who compares the result with zero
// does not take a check without an answer for a zero result.
constexpr int kMAINT_VERIFIE_STRUCTURE_NEUTRE = 0x80000;
// The journal switched off and on.
constexpr int kMAINT_JOURNAL_ARRET = 0;
// HJournalStop and HJournalRedemarre pass these two values as the nActive of HGereJournal, so they
// must stay in step with what the engine expects there.
constexpr int kMAINT_JOURNAL_MARCHE = 1;

// A gauge controller over the machine's gauge, range 0 to 100 by 1, for
// the time of a call (also over no gauge).
class CJaugeFacadeQB7 {
 public:
  // A null gauge is accepted and still gives a controller, so pi() never returns null. The engine
  // can therefore tell a gauge argument that was null from an overload without a gauge argument,
  // for which the methods below pass nullptr.
  explicit CJaugeFacadeQB7(IJaugeExec* piJauge) : m_cl(piJauge, 0, 100, 1.0) {}
  // The pointer leads into this object, so it holds only while the object lives in the same place.
  // Do not keep it past the call.
  IGaugeControl* pi() { return &m_cl; }

 private:
  // Held by value, so the controller ends together with the wrapper when the calling method
  // returns.
  CGaugeControlEx m_cl;
};
}  // namespace

// ---- journal

bool CComposanteQuillbase::HGereJournal(const wchar_t* pszFichier, int nActive) {
  // The engine writes its answer through pb, and the leading true is what the caller gets when
  // there is no answer. A true result alone therefore does not prove that the engine did anything.
  // Note that the engine takes the switch before the file, the reverse of this method.
  return __xSortie(true, [&](IQBContextExtended& ctx, bool* pb) { return ctx.bHGereJournal(pb, nActive, pszFichier); });
}
// With no file named, "*" takes the place of the file name, not null. HGereDoublon and HSecurite
// do the same.
bool CComposanteQuillbase::HGereJournal(int nActive) { return HGereJournal(L"*", nActive); }
// Returns what HGereJournal returns, which is the engine's answer and not a plain success flag,
// with the same fallback of true. HJournalRedemarre works the same way.
bool CComposanteQuillbase::HJournalStop(const wchar_t* pszFichier) {
  return HGereJournal(pszFichier, kMAINT_JOURNAL_ARRET);
}
bool CComposanteQuillbase::HJournalRedemarre(const wchar_t* pszFichier) {
  return HGereJournal(pszFichier, kMAINT_JOURNAL_MARCHE);
}
// The engine takes unsigned option bits. The cast keeps the bit pattern, so an nOptions of -1
// arrives with every bit set. The same cast serves the other option arguments below.
bool CComposanteQuillbase::HJournalRecree(const wchar_t* pszFichier, int nOptions) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHJournalRecree(pszFichier, static_cast<unsigned int>(nOptions)); });
}
bool CComposanteQuillbase::HJournalRecree(const wchar_t* pszFichier) { return HJournalRecree(pszFichier, 0); }
// The form with a file calls bHJournalInfoEx and the form with only a text calls bHJournalInfo.
// Neither forwards to the other, so a change in behaviour has to be made in both.
bool CComposanteQuillbase::HJournalInfo(const wchar_t* pszFichier, const wchar_t* pszTexte) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHJournalInfoEx(pszFichier, pszTexte); });
}
bool CComposanteQuillbase::HJournalInfo(const wchar_t* pszTexte) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHJournalInfo(pszTexte); });
}
// Passes a null text, not an empty one, so that the engine method can see that none was given.
bool CComposanteQuillbase::HJournalInfo() { return HJournalInfo(nullptr); }
// Three paths have their own engine method. This overload takes no options, so the last argument
// is fixed at 0.
bool CComposanteQuillbase::HChangeRepJnl(const wchar_t* pszFichier, const wchar_t* pszChemin1,
                                         const wchar_t* pszChemin2, const wchar_t* pszChemin3) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHChangeRepJournalEx2(pszFichier, pszChemin1, pszChemin2, pszChemin3, 0);
  });
}
// The type of the fourth argument selects the overload: a string leads to the three-path form
// above, an integer to this one. A bare nullptr in that place selects the three-path form.
bool CComposanteQuillbase::HChangeRepJnl(const wchar_t* pszFichier, const wchar_t* pszChemin1,
                                         const wchar_t* pszChemin2, int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHChangeRepJournalEx(pszFichier, pszChemin1, pszChemin2, static_cast<unsigned int>(nOptions));
  });
}
// The last argument must stay an integer 0. As an int it matches the form with options exactly; a
// nullptr there would select the three-path form and so another engine method.
bool CComposanteQuillbase::HChangeRepJnl(const wchar_t* pszFichier, const wchar_t* pszChemin1) {
  return HChangeRepJnl(pszFichier, pszChemin1, nullptr, 0);
}
// The string is the directory itself here and no file is named. HChangeRepJnl(a, b) with two
// strings means file a and path b, while HChangeRepJnl(a, 1) means directory a with options 1.
bool CComposanteQuillbase::HChangeRepJnl(const wchar_t* pszRepertoire, int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHChangeRepJournal(pszRepertoire, static_cast<unsigned int>(nOptions));
  });
}
// The integer 0 selects the directory form above. With nullptr in its place the call would resolve
// to the overload with a file and a path, and pszRepertoire would be taken for a file name.
bool CComposanteQuillbase::HChangeRepJnl(const wchar_t* pszRepertoire) { return HChangeRepJnl(pszRepertoire, 0); }

// ---- index and file maintenance

bool CComposanteQuillbase::HReindexe(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3,
                                     int nMode, IJaugeExec* piJauge, int nRemplissage) {
  // Declared outside the lambda because the engine receives the address of a part of it. It is
  // destroyed only when this method returns, after the call.
  CJaugeFacadeQB7 clJauge(piJauge);
  return __bAppel([&](IQBContextExtended& ctx) {
    // Only the overloads that take nRemplissage come here. The others use bHReindexe, so the
    // facade makes up no value for a missing nRemplissage.
    return ctx.bHReindexeEx(pszFichier, pszNom2, pszNom3, nMode, clJauge.pi(), static_cast<unsigned int>(nRemplissage));
  });
}
// HReindexe(f, 4, g, 80) becomes HReindexe(f, nullptr, nullptr, 4, g, 80): both further names are
// null, and the rest keeps its order.
bool CComposanteQuillbase::HReindexe(const wchar_t* pszFichier, int nMode, IJaugeExec* piJauge, int nRemplissage) {
  return HReindexe(pszFichier, nullptr, nullptr, nMode, piJauge, nRemplissage);
}
bool CComposanteQuillbase::HReindexe(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3,
                                     int nMode, IJaugeExec* piJauge) {
  CJaugeFacadeQB7 clJauge(piJauge);
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHReindexe(pszFichier, pszNom2, pszNom3, nMode, clJauge.pi()); });
}
bool CComposanteQuillbase::HReindexe(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3,
                                     int nMode) {
  // No controller is built and the engine gets a null gauge. Forwarding to the overload above with
  // a null piJauge would hand it a controller over no gauge, which is a different call.
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHReindexe(pszFichier, pszNom2, pszNom3, nMode, nullptr); });
}
// An omitted mode becomes 4. An nMode of 0 given by the caller is passed on as 0 and does not turn
// into the default.
bool CComposanteQuillbase::HReindexe(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3) {
  return HReindexe(pszFichier, pszNom2, pszNom3, kMAINT_MODE_REINDEXE);
}
bool CComposanteQuillbase::HReindexe(const wchar_t* pszFichier, int nMode, IJaugeExec* piJauge) {
  return HReindexe(pszFichier, nullptr, nullptr, nMode, piJauge);
}
// An integer in second place is the mode, a string there is the first of two further names. There
// is no overload with exactly two strings.
bool CComposanteQuillbase::HReindexe(const wchar_t* pszFichier, int nMode) {
  return HReindexe(pszFichier, nullptr, nullptr, nMode);
}
bool CComposanteQuillbase::HReindexe(const wchar_t* pszFichier) {
  return HReindexe(pszFichier, nullptr, nullptr, kMAINT_MODE_REINDEXE);
}
// No file is given as null here, while the journal switch uses "*" for the same case.
// HVerifieIndex() also passes a null file.
bool CComposanteQuillbase::HReindexe() { return HReindexe(nullptr, nullptr, nullptr, kMAINT_MODE_REINDEXE); }

int CComposanteQuillbase::HReindexe_55(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3,
                                       int nMode, IJaugeExec* piJauge) {
  CJaugeFacadeQB7 clJauge(piJauge);
  // The engine's integer result comes back through pn, where HReindexe reports a bool. If there is
  // none the caller gets 7, so code that reads the result has to expect that value too.
  return __xSortie(kMAINT_CODE_55_NEUTRE, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHReindexe_55(pn, pszFichier, pszNom2, pszNom3, nMode, clJauge.pi());
  });
}
int CComposanteQuillbase::HReindexe_55(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3,
                                       int nMode) {
  return __xSortie(kMAINT_CODE_55_NEUTRE, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHReindexe_55(pn, pszFichier, pszNom2, pszNom3, nMode, nullptr);
  });
}
// Shares the default mode 4 with HReindexe although another engine method is called, so a change
// of that constant touches both families.
int CComposanteQuillbase::HReindexe_55(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3) {
  return HReindexe_55(pszFichier, pszNom2, pszNom3, kMAINT_MODE_REINDEXE);
}

int CComposanteQuillbase::HReindexationEnCours(const wchar_t* pszFichier, IJaugeExec* piJauge) {
  CJaugeFacadeQB7 clJauge(piJauge);
  // The fallback is 0, so a 0 from this method means either that the engine answered 0 or that it
  // gave no result.
  return __xSortie(
      0, [&](IQBContextExtended& ctx, int* pn) { return ctx.bHReindexationEnCours(pn, pszFichier, clJauge.pi()); });
}
int CComposanteQuillbase::HReindexationEnCours(const wchar_t* pszFichier) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) { return ctx.bHReindexationEnCours(pn, pszFichier, nullptr); });
}

int CComposanteQuillbase::HVerifieIndex(const wchar_t* pszFichier, const wchar_t* pszCle, IJaugeExec* piJauge) {
  CJaugeFacadeQB7 clJauge(piJauge);
  // The key goes to the engine as it was given: a null pszCle is not replaced by "*". Only the
  // overloads without a key argument put "*" in.
  return __xSortie(kMAINT_VERIFIE_INDEX_NEUTRE, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHVerifieIndex(pn, pszFichier, pszCle, clJauge.pi());
  });
}
// This overload and the one with a key differ only in the pointer type of the second argument. A
// bare nullptr there is ambiguous and does not compile, so the caller must pass a typed pointer.
int CComposanteQuillbase::HVerifieIndex(const wchar_t* pszFichier, IJaugeExec* piJauge) {
  return HVerifieIndex(pszFichier, L"*", piJauge);
}
int CComposanteQuillbase::HVerifieIndex(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __xSortie(kMAINT_VERIFIE_INDEX_NEUTRE,
                   [&](IQBContextExtended& ctx, int* pn) { return ctx.bHVerifieIndex(pn, pszFichier, pszCle, nullptr); });
}
int CComposanteQuillbase::HVerifieIndex(const wchar_t* pszFichier) { return HVerifieIndex(pszFichier, L"*"); }
// The two defaults are not alike: the file is null while the key is "*".
int CComposanteQuillbase::HVerifieIndex() { return HVerifieIndex(nullptr, L"*"); }

int CComposanteQuillbase::HVerifieStructure(const wchar_t* pszFichier, int nMode) {
  return __xSortie(kMAINT_VERIFIE_STRUCTURE_NEUTRE,
                   [&](IQBContextExtended& ctx, int* pn) { return ctx.bHVerifieStructure(pn, pszFichier, nMode); });
}
// HVerifieStructure(3) becomes HVerifieStructure(L"*", 3). Here the missing file is "*", unlike in
// HVerifieIndex().
int CComposanteQuillbase::HVerifieStructure(int nMode) { return HVerifieStructure(L"*", nMode); }

bool CComposanteQuillbase::HInfoGene(const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHInfoGene(pszFichier); });
}

// ---- regeneration from the journal

bool CComposanteQuillbase::__bRegenereFichier(bool bServeur, const wchar_t* pszConnexion, const wchar_t* pszFichier,
                                              const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions,
                                              const wchar_t* pszDebut, const wchar_t* pszFin, int nJauges,
                                              IJaugeExec* piJauge1, IJaugeExec* piJauge2) {
  // One controller per gauge the language gave, for the time of the call.
  std::optional<CJaugeFacadeQB7> oJauge1, oJauge2;
  // nJauges is the number of gauge parameters of the public overload, not the number of gauges
  // that are set. With nJauges 1 and a null piJauge1 the engine still gets a controller; with
  // nJauges 0 it gets nullptr. The pointers alone could not carry that difference.
  if (nJauges >= 1) oJauge1.emplace(piJauge1);
  // A count of 2 passes both tests and fills both controllers. With a count of 1 oJauge2 stays
  // empty and piJauge2 is not looked at.
  if (nJauges >= 2) oJauge2.emplace(piJauge2);
  // Taken after the emplace calls, since the controllers are built inside the optionals. The
  // optionals are locals of this method, so both pointers stay good while the lambda runs.
  IGaugeControl* pi1 = oJauge1 ? oJauge1->pi() : nullptr;
  IGaugeControl* pi2 = oJauge2 ? oJauge2->pi() : nullptr;
  // Used by the branch with a connection only; the other engine method takes the signed nOptions.
  const unsigned int n = static_cast<unsigned int>(nOptions);
  return __bAppel([&](IQBContextExtended& ctx) {
    // The flag decides, not the connection string. A server overload called with a null connection
    // still goes to bHRegenereFichierCS, and with bServeur false pszConnexion is not passed on at
    // all.
    return bServeur ? ctx.bHRegenereFichierCS(pszConnexion, pszFichier, pszNom2, pszNom3, n, pszDebut, pszFin, pi1, pi2)
                    : ctx.bHRegenereFichier(pszFichier, pszNom2, pszNom3, nOptions, pszDebut, pszFin, pi1, pi2);
  });
}

// The overloads from here on only arrange arguments for the helper. Without a connection the flag
// is false and the connection null; missing names and bounds are null, missing options are 0, and
// the number before the gauges must equal the count of gauge parameters.
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier) {
  return __bRegenereFichier(false, nullptr, pszFichier, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, int nOptions) {
  return __bRegenereFichier(false, nullptr, pszFichier, nullptr, nullptr, nOptions, nullptr, nullptr, 0, nullptr, nullptr);
}
// HRegenereFichier(f, 3, g) becomes __bRegenereFichier(false, nullptr, f, nullptr, nullptr, 3,
// nullptr, nullptr, 1, g, nullptr).
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, int nOptions, IJaugeExec* piJauge) {
  return __bRegenereFichier(false, nullptr, pszFichier, nullptr, nullptr, nOptions, nullptr, nullptr, 1, piJauge, nullptr);
}
// The count must be 2 here. With 1 the helper would drop piJauge2 without a sign of it.
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, int nOptions, IJaugeExec* piJauge1, IJaugeExec* piJauge2) {
  return __bRegenereFichier(false, nullptr, pszFichier, nullptr, nullptr, nOptions, nullptr, nullptr, 2, piJauge1, piJauge2);
}
// A string in second place is pszNom2, an integer there is the options, as in the overloads above.
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, int nOptions) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, nullptr, nOptions, nullptr, nullptr, 0, nullptr, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, int nOptions, IJaugeExec* piJauge) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, nullptr, nOptions, nullptr, nullptr, 1, piJauge, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, int nOptions, IJaugeExec* piJauge1, IJaugeExec* piJauge2) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, nullptr, nOptions, nullptr, nullptr, 2, piJauge1, piJauge2);
}
// Three strings are still a file and two further names. A fourth string moves the meaning of all
// of them, because the first is then the connection.
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, pszNom3, 0, nullptr, nullptr, 0, nullptr, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, pszNom3, nOptions, nullptr, nullptr, 0, nullptr, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, IJaugeExec* piJauge) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, pszNom3, nOptions, nullptr, nullptr, 1, piJauge, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, IJaugeExec* piJauge1, IJaugeExec* piJauge2) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, pszNom3, nOptions, nullptr, nullptr, 2, piJauge1, piJauge2);
}
// Without a connection, a lone string after the options is the end bound, and the start stays
// null. The overloads with a connection treat a lone string as the start bound instead.
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, int nOptions, const wchar_t* pszFin) {
  return __bRegenereFichier(false, nullptr, pszFichier, nullptr, nullptr, nOptions, nullptr, pszFin, 0, nullptr, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, int nOptions, const wchar_t* pszFin, IJaugeExec* piJauge) {
  return __bRegenereFichier(false, nullptr, pszFichier, nullptr, nullptr, nOptions, nullptr, pszFin, 1, piJauge, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, int nOptions, const wchar_t* pszFin, IJaugeExec* piJauge1, IJaugeExec* piJauge2) {
  return __bRegenereFichier(false, nullptr, pszFichier, nullptr, nullptr, nOptions, nullptr, pszFin, 2, piJauge1, piJauge2);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, int nOptions, const wchar_t* pszFin) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, nullptr, nOptions, nullptr, pszFin, 0, nullptr, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, int nOptions, const wchar_t* pszFin, IJaugeExec* piJauge) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, nullptr, nOptions, nullptr, pszFin, 1, piJauge, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, int nOptions, const wchar_t* pszFin, IJaugeExec* piJauge1, IJaugeExec* piJauge2) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, nullptr, nOptions, nullptr, pszFin, 2, piJauge1, piJauge2);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, const wchar_t* pszFin) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, pszNom3, nOptions, nullptr, pszFin, 0, nullptr, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, const wchar_t* pszFin, IJaugeExec* piJauge) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, pszNom3, nOptions, nullptr, pszFin, 1, piJauge, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, const wchar_t* pszFin, IJaugeExec* piJauge1, IJaugeExec* piJauge2) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, pszNom3, nOptions, nullptr, pszFin, 2, piJauge1, piJauge2);
}
// Adding the second bound changes the meaning of the fifth argument. HRegenereFichier(a, b, c, 0,
// x) has x as the end, while HRegenereFichier(a, b, c, 0, x, y) has x as the start and y as the
// end.
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut, const wchar_t* pszFin) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, pszNom3, nOptions, pszDebut, pszFin, 0, nullptr, nullptr);
}
// Without a connection, both bounds can be given only together with all three name arguments, so a
// caller with fewer names passes null for pszNom2 and pszNom3.
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut, const wchar_t* pszFin, IJaugeExec* piJauge) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, pszNom3, nOptions, pszDebut, pszFin, 1, piJauge, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut, const wchar_t* pszFin, IJaugeExec* piJauge1, IJaugeExec* piJauge2) {
  return __bRegenereFichier(false, nullptr, pszFichier, pszNom2, pszNom3, nOptions, pszDebut, pszFin, 2, piJauge1, piJauge2);
}
// HRegenereFichier(a, b, c) is file a with names b and c, but HRegenereFichier(a, b, c, d) is
// connection a, file b and names c and d. No form with a connection leaves out names, so null has
// to be passed for them.
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3) {
  return __bRegenereFichier(true, pszConnexion, pszFichier, pszNom2, pszNom3, 0, nullptr, nullptr, 0, nullptr, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions) {
  return __bRegenereFichier(true, pszConnexion, pszFichier, pszNom2, pszNom3, nOptions, nullptr, nullptr, 0, nullptr, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, IJaugeExec* piJauge) {
  return __bRegenereFichier(true, pszConnexion, pszFichier, pszNom2, pszNom3, nOptions, nullptr, nullptr, 1, piJauge, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, IJaugeExec* piJauge1, IJaugeExec* piJauge2) {
  return __bRegenereFichier(true, pszConnexion, pszFichier, pszNom2, pszNom3, nOptions, nullptr, nullptr, 2, piJauge1, piJauge2);
}
// The lone string goes to the start bound here and the end stays null, the opposite of the
// overloads without a connection.
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut) {
  return __bRegenereFichier(true, pszConnexion, pszFichier, pszNom2, pszNom3, nOptions, pszDebut, nullptr, 0, nullptr, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut, IJaugeExec* piJauge) {
  return __bRegenereFichier(true, pszConnexion, pszFichier, pszNom2, pszNom3, nOptions, pszDebut, nullptr, 1, piJauge, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut, IJaugeExec* piJauge1, IJaugeExec* piJauge2) {
  return __bRegenereFichier(true, pszConnexion, pszFichier, pszNom2, pszNom3, nOptions, pszDebut, nullptr, 2, piJauge1, piJauge2);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut, const wchar_t* pszFin) {
  return __bRegenereFichier(true, pszConnexion, pszFichier, pszNom2, pszNom3, nOptions, pszDebut, pszFin, 0, nullptr, nullptr);
}
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut, const wchar_t* pszFin, IJaugeExec* piJauge) {
  return __bRegenereFichier(true, pszConnexion, pszFichier, pszNom2, pszNom3, nOptions, pszDebut, pszFin, 1, piJauge, nullptr);
}
// The fullest form: apart from the flag and the gauge count, each helper argument comes from the
// caller.
bool CComposanteQuillbase::HRegenereFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nOptions, const wchar_t* pszDebut, const wchar_t* pszFin, IJaugeExec* piJauge1, IJaugeExec* piJauge2) {
  return __bRegenereFichier(true, pszConnexion, pszFichier, pszNom2, pszNom3, nOptions, pszDebut, pszFin, 2, piJauge1, piJauge2);
}

// ---- management switches: the previous state

bool CComposanteQuillbase::HGereIntegrite(const wchar_t* pszLiaison, const wchar_t* pszNom, int nContraintes,
                                          int nActive) {
  // The value comes back through pb and falls back to true. The engine's own bool goes to
  // __xSortie and is not what the caller sees.
  return __xSortie(true, [&](IQBContextExtended& ctx, bool* pb) {
    return ctx.bHGereIntegrite(pb, pszLiaison, pszNom, nContraintes, nActive);
  });
}
// The third argument is the switch here, but the constraints in the form with four arguments.
// HGereIntegrite(l, n, 1) becomes HGereIntegrite(l, n, 8, 1).
bool CComposanteQuillbase::HGereIntegrite(const wchar_t* pszLiaison, const wchar_t* pszNom, int nActive) {
  return HGereIntegrite(pszLiaison, pszNom, kMAINT_CONTRAINTES_TOUTES, nActive);
}
bool CComposanteQuillbase::HGereIntegrite(const wchar_t* pszLiaison, int nContraintes, int nActive) {
  return HGereIntegrite(pszLiaison, L"*", nContraintes, nActive);
}
bool CComposanteQuillbase::HGereIntegrite(int nContraintes, int nActive) {
  return HGereIntegrite(L"*", L"*", nContraintes, nActive);
}
bool CComposanteQuillbase::HGereIntegrite(const wchar_t* pszLiaison, int nActive) {
  return HGereIntegrite(pszLiaison, L"*", kMAINT_CONTRAINTES_TOUTES, nActive);
}
// A single integer is the switch; with two integers the constraints come first. HGereIntegrite(1)
// ends as HGereIntegrite(L"*", L"*", 8, 1).
bool CComposanteQuillbase::HGereIntegrite(int nActive) {
  return HGereIntegrite(L"*", L"*", kMAINT_CONTRAINTES_TOUTES, nActive);
}
bool CComposanteQuillbase::HGereIntegrite(const wchar_t* pszConnexion, const wchar_t* pszNom,
                                          IQBDescription* piLiaison, int nContraintes, int nActive) {
  // A description that is no link's reaches the engine as none.
  IQBLinkDescription* piLien = dynamic_cast<IQBLinkDescription*>(piLiaison);
  // piLien is null both for a null description and for one of another type. No error is raised
  // here, and the engine cannot tell the two cases apart.
  return __xSortie(true, [&](IQBContextExtended& ctx, bool* pb) {
    return ctx.bHGereIntegriteCS(pb, pszConnexion, pszNom, piLien, nContraintes, nActive);
  });
}
bool CComposanteQuillbase::HGereIntegrite(const wchar_t* pszConnexion, const wchar_t* pszNom,
                                          IQBDescription* piLiaison, int nActive) {
  return HGereIntegrite(pszConnexion, pszNom, piLiaison, kMAINT_CONTRAINTES_TOUTES, nActive);
}
// A missing name is null in the forms with a connection, while the forms with a link name use "*".
bool CComposanteQuillbase::HGereIntegrite(const wchar_t* pszConnexion, IQBDescription* piLiaison, int nContraintes,
                                          int nActive) {
  return HGereIntegrite(pszConnexion, nullptr, piLiaison, nContraintes, nActive);
}
// A literal nullptr as second argument fits both a name and a description, so the call would be
// ambiguous. Callers need a typed pointer to choose this overload.
bool CComposanteQuillbase::HGereIntegrite(const wchar_t* pszConnexion, IQBDescription* piLiaison, int nActive) {
  return HGereIntegrite(pszConnexion, nullptr, piLiaison, kMAINT_CONTRAINTES_TOUTES, nActive);
}

bool CComposanteQuillbase::HGereDoublon(const wchar_t* pszFichier, const wchar_t* pszCle, int nActive) {
  return __xSortie(true, [&](IQBContextExtended& ctx, bool* pb) {
    // The engine takes the switch as a signed char. Values from -128 to 127 arrive unchanged; a
    // larger one keeps only its low eight bits, so 256 arrives as 0.
    return ctx.bHGereDoublon(pb, pszFichier, pszCle, static_cast<signed char>(nActive));
  });
}
bool CComposanteQuillbase::HGereDoublon(const wchar_t* pszFichier, int nActive) {
  return HGereDoublon(pszFichier, L"*", nActive);
}
bool CComposanteQuillbase::HGereDoublon(int nActive) { return HGereDoublon(L"*", L"*", nActive); }

bool CComposanteQuillbase::EspaceSignificatif(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nActive) {
  // Falls back to false, where HGereDoublon and HGereIntegrite fall back to true. A shared helper
  // for these switches would have to keep that difference.
  return __xSortie(false, [&](IQBContextExtended& ctx, bool* pb) {
    return ctx.bEspaceSignificatif(pb, pszFichier, pszRubrique, static_cast<signed char>(nActive));
  });
}
bool CComposanteQuillbase::EspaceSignificatif(const wchar_t* pszFichier, int nActive) {
  return EspaceSignificatif(pszFichier, L"*", nActive);
}
bool CComposanteQuillbase::EspaceSignificatif(int nActive) { return EspaceSignificatif(L"*", L"*", nActive); }

int CComposanteQuillbase::HSecurite(const wchar_t* pszFichier, int nNiveau) {
  // A 0 can be the engine's answer or the fallback.
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) { return ctx.bHSecurite(pn, pszFichier, nNiveau); });
}
int CComposanteQuillbase::HSecurite(int nNiveau) { return HSecurite(L"*", nNiveau); }

// ---- locks and modification bans

bool CComposanteQuillbase::HDebutVerrou() {
  // The facade keeps no count or state of its own for the lock, so the pairing with HFinVerrou
  // lies between the caller and the engine.
  return __bAppel([](IQBContextExtended& ctx) { return ctx.bHDebutVerrou(); });
}
bool CComposanteQuillbase::HFinVerrou() {
  return __bAppel([](IQBContextExtended& ctx) { return ctx.bHFinVerrou(); });
}
// The ban is not recorded here. The caller has to name the file again to HFinInterditModif.
bool CComposanteQuillbase::HInterditModif(const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHInterditModif(pszFichier); });
}
bool CComposanteQuillbase::HFinInterditModif(const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHFinInterditModif(pszFichier); });
}

}  // namespace vj

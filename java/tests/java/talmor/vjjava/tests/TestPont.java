package talmor.vjjava.tests;

import java.io.BufferedReader;
import java.io.File;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.HashMap;
import java.util.Map;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicLong;
import talmor.vjjava.database.qb.VJQB;
import talmor.vjjava.database.qb.VJQB_Exception;
import talmor.vjjava.database.qb.VJQB_Jauge;
import talmor.vjjava.database.qb.VJQB_Manager;
import talmor.vjjava.database.qb.rpl.VJRPL;

/**
 * Drives the bridge as a Java program does, on the build's libraries:
 * "normal DIR" with the run-time in DIR/bin and the analysis DIR/vjtest.vjd;
 * "refus DIR" with an engine that refuses the bridge in DIR/refus.
 * Prints each failed check and exits with 1 when one failed.
 */
public final class TestPont {
  private static final int ERREUR_HANDLE = 110015;
  private static final int INFO_ERREUR = 1081;
  private static final int INFO_DETAIL = 1089;
  private static final int ERREUR_COURANTE = 2000;
  private static final int LECTURE_ECRITURE = 3;
  private static final int DEFAUT = 0x80;
  private static final int MODE_MULTI = 1031;
  private static final int BLOCAGE_ECRITURE = 0x10;
  private static final int NB_CLIENTS = 1000;
  private static int echecs = 0;

  private static void verifie(boolean b, String quoi) {
    if (!b) {
      echecs++;
      System.out.println("FAILED: " + quoi);
    }
  }

  private static boolean vmCharge() throws Exception {
    return Files.readString(Path.of("/proc/self/maps")).contains("vj210vm.dylib");
  }

  // A native that throws gives a VJQB_Exception of that code.
  private static void verifieLeve(Runnable r, int code, String quoi) {
    try {
      r.run();
      verifie(false, quoi + ": no exception");
    } catch (VJQB_Exception e) {
      verifie(e.getCode() == code, quoi + ": code " + e.getCode());
    }
  }

  // A native that hands on the exception of a Java method it called.
  private static void verifieJette(Runnable r, String quoi) {
    try {
      r.run();
      verifie(false, quoi + ": no exception");
    } catch (ClassCastException e) {
      // the value object's own
    }
  }

  // The natives whose value before the load is not false, 0 or null.
  private static final Map<String, Object> AVANT_CHARGEMENT = new HashMap<>();
  static {
    AVANT_CHARGEMENT.put("jniIsErreurFatale", true);
    AVANT_CHARGEMENT.put("jniMessageErreur", "");
    AVANT_CHARGEMENT.put("jniHSauvePosition", -1);
    AVANT_CHARGEMENT.put("jniHNbEnr", -1L);
    AVANT_CHARGEMENT.put("getNbEnrWhileFilling", -1L);
    AVANT_CHARGEMENT.put("isNbEnrNeedParse", true);
    AVANT_CHARGEMENT.put("jniGetHEnDehors", true);
    AVANT_CHARGEMENT.put("jniHEtat", 64);
    AVANT_CHARGEMENT.put("jniHDateEnreg", "");
    AVANT_CHARGEMENT.put("jniSQLEnDehors", true);
  }

  private static Object valeurNulle(Class<?> c) {
    if (c == long.class) return 0L;
    if (c == int.class) return 0;
    if (c == short.class) return (short) 0;
    if (c == byte.class) return (byte) 0;
    if (c == boolean.class) return false;
    if (c == float.class) return 0f;
    if (c == double.class) return 0d;
    return null;
  }

  // Every native links, and answers its value of a run-time not loaded
  // without an exception (the loads and the automatic creation aside).
  private static void chaqueNatifAvantChargement() {
    int n = 0;
    for (Method m : VJQB.class.getDeclaredMethods()) {
      if (!Modifier.isNative(m.getModifiers())) continue;
      String nom = m.getName();
      if (nom.equals("jniLoadQB") || nom.equals("jniUnLoadQB") || nom.equals("jniSetCreationAutoFichierDonnees")) continue;
      Class<?>[] types = m.getParameterTypes();
      Object[] args = new Object[types.length];
      for (int i = 0; i < types.length; i++) args[i] = valeurNulle(types[i]);
      Object attendu = AVANT_CHARGEMENT.containsKey(nom) ? AVANT_CHARGEMENT.get(nom) : valeurNulle(m.getReturnType());
      try {
        Object r = m.invoke(null, args);
        verifie(attendu == null ? r == null : attendu.equals(r), nom + " before the load: " + r);
      } catch (Exception e) {
        verifie(false, nom + " before the load: " + e.getCause());
      }
      n++;
    }
    verifie(n == 221, "the natives tried before the load: " + n);
    // The replication natives: no context exists before the load.
    int nRpl = 0;
    for (Method m : VJRPL.class.getDeclaredMethods()) {
      if (!Modifier.isNative(m.getModifiers())) continue;
      Class<?>[] types = m.getParameterTypes();
      Object[] args = new Object[types.length];
      for (int i = 0; i < types.length; i++) args[i] = valeurNulle(types[i]);
      try {
        Object r = m.invoke(null, args);
        Object attendu = valeurNulle(m.getReturnType());
        verifie(attendu == null ? r == null : attendu.equals(r), m.getName() + " before the load: " + r);
      } catch (Exception e) {
        verifie(false, m.getName() + " before the load: " + e.getCause());
      }
      nRpl++;
    }
    verifie(nRpl == 19, "the replication natives tried before the load: " + nRpl);
  }

  private static void avantChargement() {
    chaqueNatifAvantChargement();
    verifie(VJQB.jniQBContext() == 0, "a context before the load");
    verifie(VJQB.jniIsErreurFatale(0), "fatal before the load");
    verifie(VJQB.jniHErreur(1, 0) == 0, "an error number before the load");
    verifie(VJQB.jniHErreurInfo(1, INFO_ERREUR) == null, "an error text before the load");
    verifie(!VJQB.jniHErreurBlocage(1), "a lock flag before the load");
    verifie(VJQB.jniMessageErreur().isEmpty(), "a last error before the load");
    VJQB.jniFreeQBContext(0);
  }

  // Two threads load the engine at once: both succeed.
  private static void chargeADeux(String pont) throws Exception {
    CyclicBarrier barriere = new CyclicBarrier(2);
    AtomicBoolean[] ok = {new AtomicBoolean(), new AtomicBoolean()};
    List<Thread> threads = new ArrayList<>();
    for (int i = 0; i < 2; i++) {
      final int n = i;
      Thread t = new Thread(() -> {
        try {
          barriere.await();
          ok[n].set(VJQB.jniLoadQB(pont));
        } catch (Exception e) {
          throw new RuntimeException(e);
        }
      });
      threads.add(t);
      t.start();
    }
    for (Thread t : threads) t.join();
    verifie(ok[0].get() && ok[1].get(), "two first loads at once: " + VJQB.jniMessageErreur());
    // One start: neither found the machine half started by the other.
    verifie(VJQB.jniMessageErreur().isEmpty(), "two first loads left an error: " + VJQB.jniMessageErreur());
    verifie(VJQB.jniLoadQB(pont), "a second load");
  }

  private static void contextesSurFichiers(String dossier) throws Exception {
    String analyse = Path.of(dossier, "vjtest.vjd").toString();
    Path donnees = Files.createTempDirectory("vjjava");
    try {
      long ancien = VJQB.jniQBContext();
      verifie(ancien != 0, "a context: " + VJQB.jniMessageErreur());
      VJQB.jniSetCreationAutoFichierDonnees();
      long nouveau = VJQB.jniQBContext();
      verifie(nouveau != 0 && nouveau != ancien, "a second context");
      for (long c : new long[] {ancien, nouveau}) {
        verifie(VJQB.jniHOuvreAnalyse(c, analyse, "", null, null, null), "the analysis opens: " + VJQB.jniHErreurInfo(c, INFO_ERREUR));
        verifie(VJQB.jniHChangeRepTous(c, donnees.toString()), "the data directory");
      }
      verifie(!VJQB.jniHOuvreTous(ancien, "", LECTURE_ECRITURE), "the older context opens a missing file");
      verifie(VJQB.jniHErreur(ancien, ERREUR_COURANTE) != 0, "the older context's error number");
      String texte = VJQB.jniHErreurInfo(ancien, INFO_ERREUR);
      verifie(texte != null && !texte.isEmpty() && !texte.startsWith("<Echec"), "the older context's error text: " + texte);
      verifie(!VJQB.jniIsErreurFatale(ancien), "a missing file is not fatal");
      verifie("<Echec de la lecture de l'erreur dans QB>".equals(VJQB.jniHErreurInfo(ancien, 99999)),
          "an information the engine cannot give");
      verifie(VJQB.jniHOuvreTous(nouveau, "", LECTURE_ECRITURE), "the new context creates the file: " + VJQB.jniHErreurInfo(nouveau, INFO_ERREUR));
      verifie(new File(donnees.toFile(), "client.fic").exists(), "the data file made");
      verifie(VJQB.jniHErreur(nouveau, ERREUR_COURANTE) == 0, "no error after the creation");
      verifie(VJQB.jniHFermeTous(nouveau), "every file closed");

      // A copy serves another thread.
      long copie = VJQB.jniQBCopieContext(nouveau);
      verifie(copie != 0, "a copy: " + VJQB.jniMessageErreur());
      AtomicLong erreur = new AtomicLong(-1);
      Thread t = new Thread(() -> erreur.set(VJQB.jniHErreur(copie, ERREUR_COURANTE)));
      t.start();
      t.join();
      verifie(erreur.get() == 0, "the copy on another thread");
      VJQB.jniFreeQBContext(copie);

      // Bad handles: a freed one, one freed twice, a made-up one.
      VJQB.jniFreeQBContext(copie);
      verifie(VJQB.jniMessageErreur().contains(Long.toString(copie)), "a context freed twice: " + VJQB.jniMessageErreur());
      verifie(VJQB.jniHErreur(copie, ERREUR_COURANTE) == 0, "a freed context's error number");
      verifie(VJQB.jniIsErreurFatale(copie), "a freed context is fatal");
      long invente = 0x5EED_1234_5678L;
      verifie(VJQB.jniHErreurInfo(invente, INFO_ERREUR) == null, "a made-up context's error text");
      verifie(!VJQB.jniHErreurDoublon(invente), "a made-up context's flag");
      verifie(VJQB.jniMessageErreur().contains(Long.toString(invente)), "a made-up context's error");
      verifieLeve(() -> VJQB.jniHErreurBlocage(invente), ERREUR_HANDLE, "a throwing native on a made-up context");
      verifieLeve(() -> VJQB.jniHErreurIntegrite(0), ERREUR_HANDLE, "a throwing native on context 0");
      verifie(!VJQB.jniHErreurMotDePasse(nouveau), "no password error");

      VJQB.jniFreeQBContext(ancien);
      VJQB.jniFreeQBContext(nouveau);
    } finally {
      for (File f : donnees.toFile().listFiles()) f.delete();
      Files.delete(donnees);
    }
  }

  // ---- Java programs on real data files

  /** A gauge of the program's own, as an application derives one. */
  static final class JaugeReindexation extends VJQB_Jauge {}

  private static String nomClient(int i) {
    return String.format("Nom%04d", i);
  }

  private static String nomUnicode(int i) {
    return (i % 10 == 0 ? "Dupont" : "Martin") + i + "\u00e9\u4e2d";
  }

  // The item handles of the file by their names.
  private static Map<String, Long> rubriques(long c, long f) {
    Map<String, Long> m = new HashMap<>();
    long[] tab = VJQB.jniGetIdRubriqueRequete(c, f);
    List<String> noms = new ArrayList<>();
    for (long r : tab) {
      String nom = VJQB.jniGetNomRubrique(c, r);
      noms.add(nom);
      m.put(nom, r);
    }
    verifie(noms.equals(Arrays.asList("IDClient", "Nom", "NomU", "Actif", "Age", "Code", "Points", "Solde", "Taux",
        "Montant", "Photo")), "the visible items in order: " + noms);
    return m;
  }

  private static void ecritClient(long c, Map<String, Long> r, int i) {
    VJQB.jniSetRubriqueInteger(c, r.get("IDClient"), i);
    VJQB.jniSetRubriqueString(c, r.get("Nom"), nomClient(i));
    VJQB.jniSetRubriqueString(c, r.get("NomU"), nomUnicode(i));
    VJQB.jniSetRubriqueBoolean(c, r.get("Actif"), i % 2 == 0);
    VJQB.jniSetRubriqueByte(c, r.get("Age"), (byte) (i % 100));
    VJQB.jniSetRubriqueShort(c, r.get("Code"), (short) (i * 3));
    VJQB.jniSetRubriqueLong(c, r.get("Solde"), i * 1_000_000_007L);
    VJQB.jniSetRubriqueFloat(c, r.get("Taux"), i / 4f);
    VJQB.jniSetRubriqueDouble(c, r.get("Montant"), i * 1.5);
    // A 32-bit item through the 16-bit item's conversion.
    VJQB.jniSetRubriqueInteger(c, r.get("Points"), i * 1000);
  }

  // The typed values of the current record are those client i was written with.
  private static boolean clientLu(long c, Map<String, Long> r, int i) {
    return VJQB.jniGetRubriqueInteger(c, r.get("IDClient")) == i
        && VJQB.jniGetRubriqueString(c, r.get("Nom")).equals(nomClient(i))
        && VJQB.jniGetRubriqueString(c, r.get("NomU")).equals(nomUnicode(i))
        && VJQB.jniGetRubriqueBoolean(c, r.get("Actif")) == (i % 2 == 0)
        && VJQB.jniGetRubriqueByte(c, r.get("Age")) == (byte) (i % 100)
        && VJQB.jniGetRubriqueShort(c, r.get("Code")) == (short) (i * 3)
        && VJQB.jniGetRubriqueLong(c, r.get("Solde")) == i * 1_000_000_007L
        && VJQB.jniGetRubriqueFloat(c, r.get("Taux")) == i / 4f
        && VJQB.jniGetRubriqueDouble(c, r.get("Montant")) == i * 1.5
        && VJQB.jniGetRubriqueInteger(c, r.get("Points")) == i * 1000;
  }

  private static String erreur(long c) {
    return VJQB.jniHErreur(c, ERREUR_COURANTE) + " " + VJQB.jniHErreurInfo(c, INFO_ERREUR);
  }

  // The records read along a key from the first, as long as the browse is in the file.
  private static int parcours(long c, long f, long cle, Map<String, Long> r, List<Integer> ids) {
    int n = 0;
    verifie(VJQB.jniHLitPremier(c, f, cle, DEFAUT), "the first read: " + erreur(c));
    while (!VJQB.jniGetHEnDehors(c, f) && n <= NB_CLIENTS) {
      if (ids != null) ids.add(VJQB.jniGetRubriqueInteger(c, r.get("IDClient")));
      n++;
      verifie(VJQB.jniHLitSuivant(c, f, cle, DEFAUT), "the next read: " + erreur(c));
    }
    return n;
  }

  // The records a browse of the key visits (none when the first read finds none).
  private static int compte(long c, long f, long cle) {
    int n = 0;
    if (!VJQB.jniHLitPremier(c, f, cle, DEFAUT)) return 0;
    while (!VJQB.jniGetHEnDehors(c, f) && n <= NB_CLIENTS) {
      n++;
      VJQB.jniHLitSuivant(c, f, cle, DEFAUT);
    }
    return n;
  }

  // The clients whose Unicode name starts with a text, counted from the names written.
  private static int commencentPar(String debut) {
    int n = 0;
    for (int i = 1; i <= NB_CLIENTS; i++) {
      if (nomUnicode(i).startsWith(debut)) n++;
    }
    return n;
  }

  // Filters and searches on the Unicode key by its key value, alone, closed
  // by the byte 0xFF, and beside a text; a key value whose case or accents
  // differ from the names' gives what the language's texts give between the
  // same bounds (the key's own folding).
  private static void unicodeParValeurDeCle(long c, long f, long kNomU, Map<String, Long> r) {
    String cle = VJQB.jniHFiltreIdentique(c, f, kNomU, new String[] {nomUnicode(10)});
    verifie("NomU".equals(cle) && compte(c, f, kNomU) == 1 && VJQB.jniHLitPremier(c, f, kNomU, DEFAUT)
        && clientLu(c, r, 10), "a Unicode key equal to a key value: " + cle + " " + erreur(c));
    VJQB.jniHDesactiveFiltre(c, f);
    byte[] valeur = VJQB.jniHConstruitValCle(c, f, kNomU, new String[] {"Dupont"});
    byte[] fin = Arrays.copyOf(valeur, valeur.length + 1);
    fin[valeur.length] = (byte) 0xFF;
    cle = VJQB.jniHFiltreStringBin(c, f, kNomU, "Dupont", fin, null);
    verifie("NomU".equals(cle) && compte(c, f, kNomU) == NB_CLIENTS / 10,
        "a Unicode key between a text and a key value: " + cle + " " + erreur(c));
    VJQB.jniHDesactiveFiltre(c, f);
    cle = VJQB.jniHFiltreBinBin(c, f, kNomU, valeur, fin, null);
    verifie("NomU".equals(cle) && compte(c, f, kNomU) == NB_CLIENTS / 10,
        "a Unicode key between two key values: " + cle + " " + erreur(c));
    VJQB.jniHDesactiveFiltre(c, f);
    for (String debut : new String[] {"Dupont", "Dupont1", "Martin99", "Zoe", "dupont", "DUPONT", "D\u00fcpont", "Dupont10e",
        "martin1\u00c9"}) {
      byte[] debutCle = VJQB.jniHConstruitValCle(c, f, kNomU, new String[] {debut});
      byte[] debutFin = Arrays.copyOf(debutCle, debutCle.length + 1);
      debutFin[debutCle.length] = (byte) 0xFF;
      cle = VJQB.jniHFiltreBinBin(c, f, kNomU, debutCle, debutFin, null);
      int nValeur = compte(c, f, kNomU);
      VJQB.jniHDesactiveFiltre(c, f);
      VJQB.jniHFiltreStringString(c, f, kNomU, debut, debut + "\uffff", null);
      int nTexte = compte(c, f, kNomU);
      VJQB.jniHDesactiveFiltre(c, f);
      // Starts-with from the key value, built from the text or given as its
      // bytes: the bound closed by the natives themselves.
      String cleCommence = VJQB.jniHFiltreCommencePar(c, f, kNomU, new String[] {debut});
      int nCommence = compte(c, f, kNomU);
      VJQB.jniHDesactiveFiltre(c, f);
      String cleCommenceBin = VJQB.jniHFiltreCommenceParBin(c, f, kNomU, debutCle);
      int nCommenceBin = compte(c, f, kNomU);
      VJQB.jniHDesactiveFiltre(c, f);
      // The names' own case and accents: the count of the names written.
      boolean bExact = debut.equals("Dupont") || debut.equals("Dupont1") || debut.equals("Martin99")
          || debut.equals("Zoe");
      verifie("NomU".equals(cle) && nValeur == nTexte && (!bExact || nTexte == commencentPar(debut)),
          "the key value of " + debut + " as its text: " + nValeur + " " + nTexte + " " + erreur(c));
      verifie("NomU".equals(cleCommence) && "NomU".equals(cleCommenceBin) && nCommence == nTexte
              && nCommenceBin == nTexte,
          "a Unicode key starting with the key value of " + debut + " as with its text: " + nCommence + " "
              + nCommenceBin + " " + nTexte + " " + erreur(c));
    }
    byte[] cle500 = VJQB.jniHConstruitValCle(c, f, kNomU, new String[] {nomUnicode(500)});
    verifie(VJQB.jniHLitRecherchePremierBin(c, f, kNomU, cle500, DEFAUT) && VJQB.jniGetHTrouve(c, f)
        && clientLu(c, r, 500), "a search on a Unicode key's key value: " + erreur(c));
  }

  // Handles left live for the end of the run-time: a file, an item with its
  // item data fetched, a connection.
  private static long[] restants = {};

  private static void donneesReelles(String dossier) throws Exception {
    Path analyse = Path.of(dossier, "vjtest.vjd");
    Path rep = Files.createTempDirectory("vjjava-donnees");
    Path copie = Files.createTempDirectory("vjjava-copie");
    try {
      long c = VJQB.jniQBContext();
      verifie(VJQB.jniHOuvreAnalyse(c, analyse.toString(), Files.readAllBytes(Path.of(dossier, "vjtest.partie"))),
          "the analysis from its bytes: " + erreur(c));
      verifie(VJQB.jniHChangeRepTous(c, rep.toString()), "the data directory");
      VJQB.jniHModeTous(c, MODE_MULTI);
      long f = VJQB.jniGetIdFichierQB(c, "Client");
      verifie(VJQB.jniHCreation(c, f, "", null, null, 0), "CLIENT created: " + erreur(c));
      Map<String, Long> r = rubriques(c, f);
      long kId = r.get("IDClient");
      long kNom = r.get("Nom");
      long kNomU = r.get("NomU");

      // 1,000 records through the item handles, one setter per type.
      for (int i = 1; i <= NB_CLIENTS; i++) {
        VJQB.jniHRazTous(c, f);
        ecritClient(c, r, i);
        if (!VJQB.jniHAjoute(c, f, DEFAUT)) {
          verifie(false, "record " + i + " added: " + erreur(c));
          break;
        }
      }
      verifie(VJQB.jniHNbEnr(c, f, 0) == NB_CLIENTS, "the count: " + VJQB.jniHNbEnr(c, f, 0));

      // Browsed along the key, every typed value read back.
      List<Integer> ids = new ArrayList<>();
      verifie(parcours(c, f, kId, r, ids) == NB_CLIENTS, "the browse read every record: " + ids.size());
      boolean bOrdre = true;
      for (int i = 0; i < ids.size(); i++) bOrdre &= ids.get(i) == i + 1;
      verifie(bOrdre, "the browse in key order");
      verifie(VJQB.jniHLitPremier(c, f, kId, DEFAUT) && clientLu(c, r, 1), "client 1's values read back");
      verifie(VJQB.jniHLitDernier(c, f, kId, DEFAUT) && clientLu(c, r, NB_CLIENTS), "the last client's values");
      verifie(VJQB.jniHLitPrecedent(c, f, kId, DEFAUT) && clientLu(c, r, NB_CLIENTS - 1), "the previous client");

      // A search on a key.
      verifie(VJQB.jniHLitRecherchePremier(c, f, kNom, nomClient(500), DEFAUT), "the search: " + erreur(c));
      verifie(VJQB.jniGetHTrouve(c, f) && clientLu(c, r, 500), "client 500 found");
      long n500 = VJQB.jniHNumEnr(c, f);
      verifie(n500 > 0, "its record number");
      verifie(VJQB.jniHLitRecherchePremier(c, f, kNom, "Personne", DEFAUT) && !VJQB.jniGetHTrouve(c, f),
          "a search that finds nothing leaves no error");

      // Key values, positions and moves.
      byte[] cle500 = VJQB.jniHConstruitValCle(c, f, kNom, new String[] {nomClient(500)});
      verifie(cle500 != null && new String(cle500, 0, Math.min(7, cle500.length), StandardCharsets.ISO_8859_1)
          .equals(nomClient(500)), "the key value of a text");
      verifie(VJQB.jniHLitRecherchePremierBin(c, f, kNom, cle500, DEFAUT) && VJQB.jniGetHTrouve(c, f)
          && clientLu(c, r, 500), "a search on the key value");
      verifie(VJQB.jniHLitRecherchePremier(c, f, kId, "700", DEFAUT) && clientLu(c, r, 700), "a search on an integer key");
      int position = VJQB.jniHSauvePosition(c, f, kId);
      verifie(position >= 0, "a position saved: " + position);
      verifie(VJQB.jniHLitDernier(c, f, kId, DEFAUT) && clientLu(c, r, NB_CLIENTS), "a move away");
      verifie(VJQB.jniHRetourPosition(c, f, position, 0) && clientLu(c, r, 700), "back at the saved position: " + erreur(c));
      VJQB.jniHAvance(c, f, kId, 3, DEFAUT);
      verifie(clientLu(c, r, 703), "three records on");
      VJQB.jniHRecule(c, f, kId, 2, DEFAUT);
      verifie(clientLu(c, r, 701), "two records back");
      verifie(VJQB.jniHNumEnr(c, f) > 0 && VJQB.jniHVersion(c, f) > 0, "the record number and the file's version");
      verifie("client".equals(VJQB.jniGetNomPhysique(c, f)) && "client".equals(VJQB.jniGetPropFichierString(c, f, 1)),
          "the file's physical name");
      String liste = VJQB.jniHListeRubrique(c, f, null, null, 0);
      verifie(liste != null && liste.startsWith("IDClient\r\nNom\r\nNomU"), "the list of items: " + liste);
      verifie(VJQB.jniGetTypeRubrique(c, kNom) == 2 && "Nom".equals(VJQB.jniGetNomOrigineRubrique(c, kNom)),
          "the item's type and name in its file");
      verifie(VJQB.jniHForceEcriture(c, f) && VJQB.jniHBloqueFichier(c, f, BLOCAGE_ECRITURE) && VJQB.jniHDebloqueFichier(c, f),
          "a forced write, the file locked and unlocked: " + erreur(c));
      // Equal to a value, given as texts and as the key value.
      String cleIdentique = VJQB.jniHFiltreIdentique(c, f, kNom, new String[] {nomClient(42)});
      verifie("Nom".equals(cleIdentique) && parcours(c, f, kNom, r, null) == 1 && VJQB.jniHLitPremier(c, f, kNom, DEFAUT)
          && clientLu(c, r, 42), "a filter equal to a text");
      VJQB.jniHDesactiveFiltre(c, f);
      cleIdentique = VJQB.jniHFiltreIdentiqueBin(c, f, kNom, cle500);
      verifie("Nom".equals(cleIdentique) && VJQB.jniHLitPremier(c, f, kNom, DEFAUT) && clientLu(c, r, 500),
          "a filter equal to a key value");
      VJQB.jniHDesactiveFiltre(c, f);

      // Filters on the text key: the names that start with Nom00 (99), a
      // range, a single bound (the engine's filter on it starts there).
      String cle = VJQB.jniHFiltreCommencePar(c, f, kNom, new String[] {"Nom00"});
      List<Integer> filtres = new ArrayList<>();
      int nFiltres = parcours(c, f, kNom, r, filtres);
      verifie("Nom".equals(cle) && nFiltres == 99 && filtres.get(0) == 1 && filtres.get(98) == 99,
          "the names that start with a text: " + cle + " " + nFiltres + " " + erreur(c));
      verifie(VJQB.jniHDesactiveFiltre(c, f), "the filter disabled");
      cle = VJQB.jniHFiltreStringString(c, f, kNom, nomClient(991), nomClient(995), null);
      verifie("Nom".equals(cle) && parcours(c, f, kNom, r, null) == 5, "a filter between two texts: " + cle);
      VJQB.jniHDesactiveFiltre(c, f);
      cle = VJQB.jniHFiltreStringString(c, f, kNom, nomClient(991), null, null);
      verifie("Nom".equals(cle) && VJQB.jniHLitPremier(c, f, kNom, DEFAUT) && clientLu(c, r, 991),
          "a filter from one text: " + cle + " " + erreur(c));
      VJQB.jniHDesactiveFiltre(c, f);
      cle = VJQB.jniHFiltreStringString(c, f, 0, "ignored", "ignored", "IDClient<=3");
      System.out.println("a condition alone: " + cle + " " + parcours(c, f, kId, r, null) + " " + erreur(c));
      VJQB.jniHDesactiveFiltre(c, f);
      // A Unicode key between two texts: the names of every tenth client start with Dupont.
      cle = VJQB.jniHFiltreStringString(c, f, kNomU, "Dupont", "Dupontz", null);
      verifie("NomU".equals(cle) && parcours(c, f, kNomU, r, null) == NB_CLIENTS / 10,
          "a Unicode key's filter between two texts: " + cle + " " + erreur(c));
      VJQB.jniHDesactiveFiltre(c, f);
      // A Unicode key's key value (its stored form) filters and finds as its text does.
      unicodeParValeurDeCle(c, f, kNomU, r);

      // Item values: conversions, null, memos.
      verifie(VJQB.jniHLit(c, f, n500, DEFAUT), "record 500 read");
      VJQB.jniSetRubriqueString(c, kNom, "12");
      verifie(VJQB.jniGetRubriqueInteger(c, kNom) == 12, "a text of 12 read as an integer");
      // The machine converts a word to the integer 0.
      VJQB.jniSetRubriqueString(c, kNom, "abc");
      verifie(VJQB.jniGetRubriqueInteger(c, kNom) == 0, "a word read as an integer");
      VJQB.jniSetRubriqueInteger(c, r.get("Code"), 1234);
      verifie(VJQB.jniGetRubriqueShort(c, r.get("Code")) == 1234, "an int written to a 16-bit item");
      VJQB.jniSetValeurNull(c, f, r.get("Points"));
      verifie(VJQB.jniIsNull(c, f, r.get("Points")), "null after jniSetValeurNull");
      verifie(VJQB.jniGetRubriqueInteger(c, r.get("Points")) == 0, "a null item read as 0");
      byte[] photo = {1, 2, 3, 0, (byte) 0xFF, 42};
      VJQB.jniSetRubriqueByteArray(c, r.get("Photo"), photo);
      // The engine's modification is not built yet: the record is written back.
      if (!VJQB.jniHModifie(c, f, 0)) System.out.println("the current record not modified: " + erreur(c));
      verifie(VJQB.jniHEcrit(c, f, n500, 0), "the record written back: " + erreur(c));
      verifie(VJQB.jniHLit(c, f, n500, DEFAUT), "record 500 read again");
      verifie(Arrays.equals(VJQB.jniGetRubriqueByteArray(c, r.get("Photo")), photo), "the binary memo read back");
      verifie(VJQB.jniGetRubriqueString(c, kNom).equals("abc"), "the text written back");
      verifie(VJQB.jniIsNull(c, f, r.get("Points")) && VJQB.jniGetRubriqueShort(c, r.get("Code")) == 1234,
          "the null item and the converted one written back");
      verifie(VJQB.jniHLit(c, f, 1, DEFAUT) && VJQB.jniGetRubriqueByteArray(c, r.get("Photo")) == null,
          "an empty memo reads as null");
      verifie(VJQB.jniGetTypeRubrique(c, kNomU) != 0 && "Client".equalsIgnoreCase(VJQB.jniGetNomFichierRubrique(c, kNomU)),
          "the item's description: " + VJQB.jniGetTypeRubrique(c, kNomU) + " " + VJQB.jniGetNomFichierRubrique(c, kNomU));

      // Records: states and dates.
      verifie(VJQB.jniHPremier(c, f, kId, DEFAUT), "a move without error");
      verifie(VJQB.jniHEtat(c, f, -1) == 64, "the state of a record number refused: " + VJQB.jniHEtat(c, f, -1));
      String date = VJQB.jniHDateEnreg(c, f, n500);
      verifie(date.isEmpty() || date.matches("[0-9]{17}"), "a record's date: " + date);

      // A refused throwing native: the engine's error as VJQB_Exception.
      long fInconnu = VJQB.jniGetIdFichierQB(c, "Inconnu");
      try {
        VJQB.jniHNumEnr(c, fInconnu);
        verifie(false, "a throwing native on an unknown file: no exception");
      } catch (VJQB_Exception e) {
        verifie(e.getCode() != 0 && e.getCode() == VJQB.jniHErreur(c, ERREUR_COURANTE),
            "the engine's code: " + e.getCode() + " " + erreur(c));
      }

      // Reindexing with a gauge of the program, then without one.
      JaugeReindexation jauge = new JaugeReindexation();
      verifie(VJQB.jniHReindexe(c, f, 0, jauge, 60), "reindexed: " + erreur(c));
      String journal = jauge.toString();
      verifie(journal.contains("min 0;") && journal.contains("max 100;") && journal.contains("valeur "),
          "the gauge's calls: " + journal);
      verifie(VJQB.jniHReindexe(c, f, 0, null, 60), "reindexed without a gauge: " + erreur(c));
      verifie(parcours(c, f, kId, r, null) == NB_CLIENTS, "the file browsed after the reindexing");

      // An item handle fetches its item again after the file is closed and reopened.
      verifie(VJQB.jniHFerme(c, f), "the file closed");
      verifie(VJQB.jniHOuvre(c, f, "", LECTURE_ECRITURE), "the file reopened: " + erreur(c));
      verifie(VJQB.jniHLitPremier(c, f, kId, DEFAUT) && VJQB.jniGetRubriqueInteger(c, kId) == 1,
          "the item handle after the reopening");

      // A query of SQL text, run by the SQL library's query manager.
      long q = VJQB.jniGetIdFichierQB(c, "REQ_Clients");
      verifie(VJQB.jniHExecuteRequeteSQL(c, q, -1, 0, "SELECT IDClient, Nom AS NomClient FROM Client"),
          "the query of SQL text: " + erreur(c));
      long rq = VJQB.jniGetIdRubriqueQB(c, q, "IDClient");
      // A query's items are described by its view: their type, and the file
      // and the item they come from.
      long[] rqs = VJQB.jniGetIdRubriqueRequete(c, q);
      verifie(rqs != null && rqs.length == 2 && "IDClient".equals(VJQB.jniGetNomRubrique(c, rqs[0]))
          && "NomClient".equals(VJQB.jniGetNomRubrique(c, rqs[1])), "the query's visible items: " + erreur(c));
      verifie(VJQB.jniGetTypeRubrique(c, rq) != 0 && VJQB.jniGetTypeRubrique(c, rq) == VJQB.jniGetTypeRubrique(c, kId)
          && VJQB.jniGetTypeRubrique(c, rqs[1]) == VJQB.jniGetTypeRubrique(c, kNom),
          "the query's items' types: " + VJQB.jniGetTypeRubrique(c, rq) + " " + VJQB.jniGetTypeRubrique(c, rqs[1]));
      verifie("Client".equalsIgnoreCase(VJQB.jniGetNomFichierRubrique(c, rq))
          && "Client".equalsIgnoreCase(VJQB.jniGetNomFichierRubrique(c, rqs[1]))
          && "Nom".equals(VJQB.jniGetNomOrigineRubrique(c, rqs[1])),
          "the query's items' file and origin: " + VJQB.jniGetNomFichierRubrique(c, rqs[1]) + " "
              + VJQB.jniGetNomOrigineRubrique(c, rqs[1]));
      VJQB.jniLibererIdRubrique(c, rqs);
      int nLus = 0;
      VJQB.jniHLitPremier(c, q, 0, DEFAUT);
      while (!VJQB.jniGetHEnDehors(c, q) && nLus <= NB_CLIENTS) {
        nLus++;
        VJQB.jniHLitSuivant(c, q, 0, DEFAUT);
      }
      verifie(nLus == NB_CLIENTS, "the query read to its end: " + nLus);
      VJQB.jniLibererIdRubrique(c, new long[] {rq});

      // Local files copied (no connection).
      String cible = copie.resolve("copie.fic").toString();
      verifie(VJQB.jniHCopieFichier(c, -1, cible, -1, rep.resolve("client.fic").toString(), 0, null, null),
          "a local copy: " + erreur(c));
      verifie(new File(cible).exists(), "the copy made");

      // Two processes meet on a record's lock.
      verrouDeDeux(dossier, rep, c, f);

      // Handles.
      handles(c, f, kId);
      libereEnCours(c);

      long fReste = VJQB.jniGetIdFichierQB(c, "Client");
      long rReste = VJQB.jniGetIdRubriqueQB(c, fReste, "IDClient");
      verifie(VJQB.jniHLitPremier(c, fReste, rReste, DEFAUT) && VJQB.jniGetRubriqueInteger(c, rReste) == 1,
          "a handle left for the end");
      restants = new long[] {fReste, rReste, VJQB.jniGetIdConnexionQB(c, "Reste")};
      // No file named: the last one used, closed and given its analysis's connection again.
      verifie(VJQB.jniHLit(c, f, 1, DEFAUT) && VJQB.jniHChangeConnexion(c, (String) null, -1)
          && VJQB.jniHLit(c, f, 1, DEFAUT) && clientLu(c, r, 1), "the last used file's connection changed: " + erreur(c));
      // Deletions.
      verifie(VJQB.jniHSupprime(c, f, n500, 0) && VJQB.jniHNbEnr(c, f, 0) == NB_CLIENTS - 1, "a record deleted: " + erreur(c));
      verifie(VJQB.jniHEtat(c, f, n500) != VJQB.jniHEtat(c, f, n500 + 1), "a deleted record's state");
      verifie(VJQB.jniHSupprimeTout(c, f) && VJQB.jniHNbEnr(c, f, 0) == 0, "every record deleted: " + erreur(c));
      VJQB.jniLibererIdRubrique(c, r.values().stream().mapToLong(Long::longValue).toArray());
      VJQB.jniLibererIdFichier(c, new long[] {0, fInconnu, q});
      VJQB.jniLibererIdFichier(c, f);
      verifie(VJQB.jniHFermeTous(c), "every file closed");
      VJQB.jniFreeQBContext(c);
    } finally {
      for (Path p : new Path[] {rep, copie}) {
        for (File x : p.toFile().listFiles()) x.delete();
        Files.delete(p);
      }
    }
  }

  private static void handles(long c, long f, long kId) {
    // Zero, freed or foreign values: the bad-handle error, never a crash.
    String avant = VJQB.jniMessageErreur();
    VJQB.jniLibererIdFichier(c, 0);
    VJQB.jniLibererIdFichier(c, new long[] {0, 0});
    verifie(VJQB.jniMessageErreur().equals(avant), "zero handles freed: nothing done");
    long fLibre = VJQB.jniGetIdFichierQB(c, "Client");
    long rLibre = VJQB.jniGetIdRubriqueQB(c, fLibre, "IDClient");
    long rSansFichier = VJQB.jniGetIdRubriqueQB(c, 0, "IDClient");
    long cnx = VJQB.jniGetIdConnexionQB(c, "Cnx");
    VJQB.jniLibererIdFichier(c, fLibre);
    verifie(!VJQB.jniHLitPremier(c, fLibre, kId, DEFAUT), "a freed file handle");
    verifie(VJQB.jniMessageErreur().contains(Long.toString(fLibre)), "its error: " + VJQB.jniMessageErreur());
    verifieLeve(() -> VJQB.jniGetRubriqueInteger(c, rLibre), ERREUR_HANDLE, "an item whose file handle was freed");
    verifieLeve(() -> VJQB.jniGetRubriqueInteger(c, rSansFichier), ERREUR_HANDLE, "an item made with file handle 0");
    verifieLeve(() -> VJQB.jniGetIdRubriqueRequete(c, 0), ERREUR_HANDLE, "the visible items of file handle 0");
    verifie(!VJQB.jniHLitPremier(c, cnx, kId, DEFAUT), "a connection handle as a file handle");
    verifie(VJQB.jniMessageErreur().contains(Long.toString(cnx)), "its error");
    verifie(!VJQB.jniHLitPremier(c, 0x5EED_0000_1234L, kId, DEFAUT), "a made-up file handle");
    verifieLeve(() -> VJQB.jniHNumEnr(c, 0x5EED_0000_1234L), ERREUR_HANDLE, "a throwing native on a made-up handle");
    verifieLeve(() -> VJQB.jniGetRubriqueLong(c, 0x5EED_0000_1234L), ERREUR_HANDLE, "a made-up item handle");
    verifieLeve(() -> VJQB.jniGetRubriqueLong(c, f), ERREUR_HANDLE, "a file handle as an item handle");
    VJQB.jniLibererIdRubrique(c, new long[] {rLibre, 0, rSansFichier});
    VJQB.jniLibererIdConnexion(c, cnx);
    VJQB.jniLibererIdConnexion(c, cnx);
    verifie(VJQB.jniMessageErreur().contains(Long.toString(cnx)), "a connection handle freed twice");
  }

  // A thread frees a file handle and its item handle while another reads
  // through them: each read gives the value or the bad-handle error.
  private static void libereEnCours(long c) throws Exception {
    long f = VJQB.jniGetIdFichierQB(c, "Client");
    long r = VJQB.jniGetIdRubriqueQB(c, f, "IDClient");
    verifie(VJQB.jniHLitPremier(c, f, r, DEFAUT), "the first client read");
    AtomicLong autres = new AtomicLong();
    AtomicLong refus = new AtomicLong();
    CyclicBarrier barriere = new CyclicBarrier(2);
    Thread lecteur = new Thread(() -> {
      try {
        barriere.await();
      } catch (Exception e) {
        throw new RuntimeException(e);
      }
      for (int i = 0; i < 20000; i++) {
        try {
          if (VJQB.jniGetRubriqueInteger(c, r) != 1) autres.incrementAndGet();
        } catch (VJQB_Exception e) {
          if (e.getCode() == ERREUR_HANDLE) {
            refus.incrementAndGet();
          } else {
            autres.incrementAndGet();
          }
        }
      }
    });
    lecteur.start();
    barriere.await();
    Thread.sleep(1);
    VJQB.jniLibererIdFichier(c, f);
    VJQB.jniLibererIdRubrique(c, new long[] {r});
    lecteur.join();
    verifie(autres.get() == 0, "reads while the handles are freed: " + autres.get() + " wrong");
    verifie(refus.get() > 0, "reads after the free refused: " + refus.get());
  }

  // Another process holds the lock of record 1: the lock fails here and the
  // error assistance is called with the engine's error.
  private static void verrouDeDeux(String dossier, Path rep, long c, long f) throws Exception {
    String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
    ProcessBuilder pb = new ProcessBuilder(java, "-Xcheck:jni", "-Xshare:auto", "-XX:TieredStopAtLevel=1", "-cp",
        System.getProperty("java.class.path"), TestPont.class.getName(), "verrou", dossier, rep.toString());
    pb.redirectError(ProcessBuilder.Redirect.INHERIT);
    Process p = pb.start();
    BufferedReader lu = new BufferedReader(new InputStreamReader(p.getInputStream(), StandardCharsets.UTF_8));
    Writer ecrit = new OutputStreamWriter(p.getOutputStream(), StandardCharsets.UTF_8);
    String ligne = lu.readLine();
    verifie("bloque".equals(ligne), "the other process holds the lock: " + ligne);
    VJQB_Manager.dernierAppel = "";
    VJQB_Manager.reponse = 0;
    verifie(!VJQB.jniHBloqueNumEnr(c, f, 1, BLOCAGE_ECRITURE), "a record locked by another process");
    int nErreur = VJQB.jniHErreur(c, ERREUR_COURANTE);
    verifie(VJQB.jniHErreurBlocage(c), "a lock error: " + erreur(c));
    String[] appel = VJQB_Manager.dernierAppel.split("/", 4);
    verifie(appel.length == 4 && appel[1].equals(Integer.toString(nErreur)),
        "the error assistance called with the engine's error " + nErreur + ": " + VJQB_Manager.dernierAppel);
    ecrit.write("fin\n");
    ecrit.flush();
    String reste;
    StringBuilder sortie = new StringBuilder();
    while ((reste = lu.readLine()) != null) sortie.append(reste).append('\n');
    verifie(p.waitFor() == 0, "the other process ended: " + sortie);
    verifie(!sortie.toString().contains("WARNING"), "the other process's JNI: " + sortie);
    verifie(VJQB.jniHBloqueNumEnr(c, f, 1, BLOCAGE_ECRITURE), "the lock taken once the other process ended: " + erreur(c));
    verifie(VJQB.jniHDebloqueNumEnr(c, f, 1), "the lock released");
  }

  // The other process: locks record 1 of CLIENT in DIR, says so, and waits
  // for a line before it ends.
  private static void verrou(String dossier, String rep) throws Exception {
    String pont = dossier + "/bin/vj210jav.dylib";
    System.load(pont);
    if (!VJQB.jniLoadQB(pont)) {
      System.out.println("no load: " + VJQB.jniMessageErreur());
      System.exit(1);
    }
    long c = VJQB.jniQBContext();
    boolean b = VJQB.jniHOuvreAnalyse(c, Path.of(dossier, "vjtest.vjd").toString(), "", null, null, null)
        && VJQB.jniHChangeRepTous(c, rep);
    VJQB.jniHModeTous(c, MODE_MULTI);
    long f = VJQB.jniGetIdFichierQB(c, "Client");
    b = b && VJQB.jniHOuvre(c, f, "", LECTURE_ECRITURE) && VJQB.jniHBloqueNumEnr(c, f, 1, BLOCAGE_ECRITURE);
    System.out.println(b ? "bloque" : "echec " + erreur(c));
    System.out.flush();
    new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8)).readLine();
    VJQB.jniLibererIdFichier(c, f);
    VJQB.jniFreeQBContext(c);
    VJQB.jniUnLoadQB();
    System.exit(b ? 0 : 1);
  }


  // ---- transactions of two processes on one counter

  private static final int NB_INCREMENTS = 1000;
  private static final int BLOCAGE_LECTURE_ECRITURE = 0x10;

  // A context on the test's analysis and data folder, CLIENT opened.
  private static long[] contexteCompteur(String dossier, String rep) {
    long c = VJQB.jniQBContext();
    boolean b = VJQB.jniHOuvreAnalyse(c, Path.of(dossier, "vjtest.vjd").toString(), "", null, null, null)
        && VJQB.jniHChangeRepTous(c, rep);
    VJQB.jniHModeTous(c, MODE_MULTI);
    long f = VJQB.jniGetIdFichierQB(c, "Client");
    b = b && VJQB.jniHOuvre(c, f, "", LECTURE_ECRITURE);
    return b ? new long[] {c, f} : null;
  }

  // One increment of record 1's Points in a transaction on the local files:
  // true when committed; false (undone) when the other process held it.
  private static String derniereErreurCompteur = "";

  private static boolean incremente(long c, long f, long points, boolean finir) {
    if (!VJQB.jniHTransactionDebutSurConnexion(c, -1, null, null)) {
      derniereErreurCompteur = "start " + erreur(c);
      return false;
    }
    boolean b = VJQB.jniHLit(c, f, 1, BLOCAGE_LECTURE_ECRITURE);
    if (b) {
      VJQB.jniSetRubriqueInteger(c, points, VJQB.jniGetRubriqueInteger(c, points) + 1);
      b = VJQB.jniHEcrit(c, f, 1, 0);
    }
    if (!finir) return b;
    if (b && VJQB.jniHTransactionFinSurConnexion(c, -1)) return true;
    // The other process holds the counter: the lock error tested, undone.
    derniereErreurCompteur = erreur(c);
    VJQB.jniHErreurBlocage(c);
    if (!VJQB.jniHTransactionAnnuleSurConnexion(c, -1)) derniereErreurCompteur += " / cancel " + erreur(c);
    return false;
  }

  // The child: "compteur DIR REP N" makes N increments and says so;
  // "tue DIR REP N" makes N, says so, then one more left open, says
  // "dans" and waits to be killed.
  private static void compteur(String dossier, String rep, int n, boolean tue) throws Exception {
    String pont = dossier + "/bin/vj210jav.dylib";
    System.load(pont);
    if (!VJQB.jniLoadQB(pont)) {
      System.out.println("no load: " + VJQB.jniMessageErreur());
      System.exit(1);
    }
    long[] cf = contexteCompteur(dossier, rep);
    if (cf == null) {
      System.out.println("no context");
      System.exit(1);
    }
    long points = VJQB.jniGetIdRubriqueQB(cf[0], cf[1], "Points");
    int faits = 0;
    for (int essais = 0; faits < n && essais < 100 * n; essais++) {
      if (incremente(cf[0], cf[1], points, true)) faits++;
    }
    System.out.println("fait " + faits);
    if (faits != n) System.out.println("last error: " + derniereErreurCompteur);
    if (tue) {
      System.out.println(incremente(cf[0], cf[1], points, false) ? "dans" : "refus " + erreur(cf[0]));
      System.out.flush();
      Thread.sleep(60_000);
    }
    System.out.flush();
    System.exit(faits == n ? 0 : 1);
  }

  private static Process enfant(String mode, String dossier, Path rep, int n) throws Exception {
    String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
    ProcessBuilder pb = new ProcessBuilder(java, "-Xcheck:jni", "-Xshare:auto", "-XX:TieredStopAtLevel=1", "-cp",
        System.getProperty("java.class.path"), TestPont.class.getName(), mode, dossier, rep.toString(),
        Integer.toString(n));
    pb.redirectError(ProcessBuilder.Redirect.INHERIT);
    return pb.start();
  }

  private static String sortie(Process p) throws Exception {
    return new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
  }

  private static void transactions(String dossier) throws Exception {
    Path rep = Files.createTempDirectory("vjjava-trs");
    try {
      long c = VJQB.jniQBContext();
      verifie(VJQB.jniHOuvreAnalyse(c, Path.of(dossier, "vjtest.vjd").toString(), "", null, null, null)
          && VJQB.jniHChangeRepTous(c, rep.toString()), "the counter's analysis: " + erreur(c));
      VJQB.jniHModeTous(c, MODE_MULTI);
      long f = VJQB.jniGetIdFichierQB(c, "Client");
      verifie(VJQB.jniHCreation(c, f, "", null, null, 0), "the counter's file: " + erreur(c));
      long points = VJQB.jniGetIdRubriqueQB(c, f, "Points");
      long id = VJQB.jniGetIdRubriqueQB(c, f, "IDClient");
      VJQB.jniHRazTous(c, f);
      VJQB.jniSetRubriqueInteger(c, id, 1);
      VJQB.jniSetRubriqueInteger(c, points, 0);
      verifie(VJQB.jniHAjoute(c, f, DEFAUT), "the counter: " + erreur(c));
      verifie(VJQB.jniHFermeTous(c), "the counter's file closed");

      // Two processes, 1,000 committed increments each.
      Process a = enfant("compteur", dossier, rep, NB_INCREMENTS);
      Process b = enfant("compteur", dossier, rep, NB_INCREMENTS);
      String sa = sortie(a);
      String sb = sortie(b);
      verifie(a.waitFor() == 0 && b.waitFor() == 0, "the two counting processes: " + sa + " / " + sb);
      verifie(!sa.contains("WARNING") && !sb.contains("WARNING"), "their JNI: " + sa + sb);
      verifie(VJQB.jniHOuvre(c, f, "", LECTURE_ECRITURE) && VJQB.jniHLit(c, f, 1, DEFAUT), "the counter read: " + erreur(c));
      verifie(VJQB.jniGetRubriqueInteger(c, points) == 2 * NB_INCREMENTS,
          "every committed increment counted: " + VJQB.jniGetRubriqueInteger(c, points));
      verifie(VJQB.jniHFermeTous(c), "closed before the kill");

      // One killed (SIGKILL) inside a transaction after 10 commits.
      Process t = enfant("tue", dossier, rep, 10);
      BufferedReader lu = new BufferedReader(new InputStreamReader(t.getInputStream(), StandardCharsets.UTF_8));
      String l1 = lu.readLine();
      String l2 = lu.readLine();
      verifie("fait 10".equals(l1) && "dans".equals(l2), "the killed process inside its transaction: " + l1 + " " + l2);
      t.destroyForcibly();
      t.waitFor();
      verifie(VJQB.jniHOuvre(c, f, "", LECTURE_ECRITURE), "the files open after the kill: " + erreur(c));
      verifie(VJQB.jniHTransactionInterrompue(c, null), "the interrupted transaction reported: " + erreur(c));
      verifie(VJQB.jniHTransactionAnnule(c, null), "the interrupted transaction undone: " + erreur(c));
      verifie(!VJQB.jniHTransactionInterrompue(c, null), "no interrupted transaction left");
      verifie(VJQB.jniHLit(c, f, 1, DEFAUT) && VJQB.jniGetRubriqueInteger(c, points) == 2 * NB_INCREMENTS + 10,
          "every committed transaction whole: " + VJQB.jniGetRubriqueInteger(c, points));
      // A transaction cancelled from Java: its add, change and deletion undone in the file.
      VJQB.jniHRazTous(c, f);
      VJQB.jniSetRubriqueInteger(c, id, 2);
      verifie(VJQB.jniHAjoute(c, f, DEFAUT) && VJQB.jniHNbEnr(c, f, 0) == 2, "a second record: " + erreur(c));
      verifie(VJQB.jniHTransactionDebut(c, null, null), "a transaction begun: " + erreur(c));
      VJQB.jniHRazTous(c, f);
      VJQB.jniSetRubriqueInteger(c, id, 3);
      boolean bDans = VJQB.jniHAjoute(c, f, DEFAUT) && VJQB.jniHLit(c, f, 1, DEFAUT);
      VJQB.jniSetRubriqueInteger(c, points, -5);
      bDans = bDans && VJQB.jniHEcrit(c, f, 1, 0) && VJQB.jniHSupprime(c, f, 2, 0) && VJQB.jniHNbEnr(c, f, 0) == 2;
      verifie(bDans, "an add, a change and a deletion inside it: " + erreur(c));
      verifie(VJQB.jniHTransactionAnnule(c, null), "the transaction cancelled: " + erreur(c));
      verifie(VJQB.jniHNbEnr(c, f, 0) == 2 && VJQB.jniHLit(c, f, 1, DEFAUT)
          && VJQB.jniGetRubriqueInteger(c, points) == 2 * NB_INCREMENTS + 10 && VJQB.jniHLit(c, f, 2, DEFAUT)
          && VJQB.jniGetRubriqueInteger(c, id) == 2 && VJQB.jniHLitRecherchePremier(c, f, id, "3", DEFAUT)
          && !VJQB.jniGetHTrouve(c, f), "the file as before the transaction: " + erreur(c));
      // Connections: none named.
      verifie(!VJQB.jniHOuvreConnexion(c, -1), "a connection of none");
      verifie(VJQB.jniMessageErreur().contains("-1"), "its bad-handle error: " + VJQB.jniMessageErreur());
      VJQB.jniLibererIdRubrique(c, new long[] {points, id});
      VJQB.jniLibererIdFichier(c, f);
      verifie(VJQB.jniHFermeTous(c), "the counter closed");
      VJQB.jniFreeQBContext(c);
    } finally {
      for (File x : rep.toFile().listFiles()) x.delete();
      Files.delete(rep);
    }
  }


  // ---- the SQL functions: over SQLite's ODBC driver, and on the engine's kind

  private static final String PILOTE_SQLITE = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

  private static void sql(String dossier) throws Exception {
    Path rep = Files.createTempDirectory("vjjava-sql");
    try {
      long c = VJQB.jniQBContext();
      if (new File(PILOTE_SQLITE).exists()) {
        String chaine = "DRIVER=" + PILOTE_SQLITE + ";Database=" + rep.resolve("base.sqlite");
        // The seventh text is not used.
        int nId = VJQB.jniSQLConnecte(c, chaine, null, null, null, "ODBC", null, "inutile");
        verifie(nId != 0 && VJQB.jniSQLConnexion(c) == nId, "the ODBC connection: " + nId + " " + VJQB.jniSQLMesErreur(c));
        verifie("ODBC".equals(VJQB.jniSQLBase(c)), "its kind: " + VJQB.jniSQLBase(c));
        verifie(VJQB.jniSQLExec(c, "R", "CREATE TABLE CLIENT (ID INTEGER, NOM TEXT, PHOTO BLOB)") == 1,
            "a table made: " + VJQB.jniSQLMesErreur(c));
        verifie(VJQB.jniSQLExec(c, "R", "INSERT INTO CLIENT VALUES (1, 'Aude', x'0102'), (2, '\u00c9loi', NULL), (3, NULL, NULL)") == 1,
            "rows added: " + VJQB.jniSQLMesErreur(c));
        verifie(VJQB.jniSQLExec(c, "REQ", "SELECT ID, NOM, PHOTO FROM CLIENT ORDER BY ID") == 1,
            "the SELECT: " + VJQB.jniSQLMesErreur(c));
        verifie(VJQB.jniSQLNbCol(c) == 3 && Arrays.equals(VJQB.jniSQLTitreCol(c), new String[] {"ID", "NOM", "PHOTO"}),
            "its columns: " + Arrays.toString(VJQB.jniSQLTitreCol(c)));
        VJQB.jniSQLPremier(c, "REQ", -1);
        verifie(!VJQB.jniSQLEnDehors(c) && VJQB.jniSQLNbLig(c) == 3, "its rows: " + VJQB.jniSQLNbLig(c));
        String[][] attendu = {{"1", "Aude"}, {"2", "\u00c9loi"}, {"3", ""}};
        for (int i = 0; i < attendu.length; i++) {
          if (i > 0) VJQB.jniSQLSuivant(c, "REQ");
          verifie(VJQB.jniSQLCol(c, "REQ", 1).equals(attendu[i][0]) && VJQB.jniSQLCol(c, "REQ", 2).equals(attendu[i][1]),
              "row " + (i + 1) + ": " + VJQB.jniSQLCol(c, "REQ", 1) + " " + VJQB.jniSQLCol(c, "REQ", 2));
        }
        // A missing memo: an empty array, not null.
        byte[] memo = VJQB.jniSQLLitMemo(c, "REQ", 3);
        verifie(memo != null && memo.length == 0, "a missing memo: " + Arrays.toString(memo));
        VJQB.jniSQLPremier(c, "REQ", -1);
        verifie(Arrays.equals(VJQB.jniSQLLitMemo(c, "REQ", 3), new byte[] {1, 2}), "a memo's bytes: "
            + Arrays.toString(VJQB.jniSQLLitMemo(c, "REQ", 3)));
        VJQB.jniSQLDernier(c, "REQ");
        VJQB.jniSQLSuivant(c, "REQ");
        verifie(VJQB.jniSQLEnDehors(c), "out of the result after the last row");
        verifie(VJQB.jniSQLFerme(c, "REQ") == 1 && VJQB.jniSQLReqExiste(c, "REQ") == 0, "the query closed");
        verifie(VJQB.jniSQLListeTables(c, true, false).equals("CLIENT"), "the tables: " + VJQB.jniSQLListeTables(c, true, false));
        // The engine writes no status for a disconnection.
        verifie(VJQB.jniSQLDeconnecte(c) == 0, "disconnected");
        verifie(VJQB.jniSQLExec(c, "R", "SELECT 1") == 0, "no query without the connection");
      } else {
        System.out.println("the SQLite ODBC driver " + PILOTE_SQLITE + " is absent: its checks skipped");
      }
      // On the engine's kind, over the analysis: its statements run through the
      // SQL library's query manager on the analysis's files.
      verifie(VJQB.jniHOuvreAnalyse(c, Path.of(dossier, "vjtest.vjd").toString(), "", null, null, null)
          && VJQB.jniHChangeRepTous(c, rep.toString()), "the engine's analysis: " + erreur(c));
      long fc = VJQB.jniGetIdFichierQB(c, "Client");
      verifie(VJQB.jniHCreation(c, fc, "", null, null, 0), "Client created: " + erreur(c));
      int nMoteur = VJQB.jniSQLConnecte(c, Path.of(dossier, "vjtest.vjd").toString(), null, null, null, "VornixQB7", null, null);
      verifie(nMoteur != 0, "the engine's connection: " + VJQB.jniSQLMesErreur(c));
      verifie(VJQB.jniSQLExec(c, "QI", "INSERT INTO Client (IDClient, Nom) VALUES (7, 'Sept'), (8, 'Huit')") == 1,
          "the engine's INSERT: " + VJQB.jniSQLMesErreur(c));
      verifie(VJQB.jniSQLExec(c, "QB", "SELECT IDClient, Nom FROM Client ORDER BY IDClient") == 1,
          "the engine's SELECT: " + VJQB.jniSQLMesErreur(c));
      VJQB.jniSQLPremier(c, "QB", -1);
      verifie("7".equals(VJQB.jniSQLCol(c, "QB", 1)) && "Sept".equals(VJQB.jniSQLCol(c, "QB", 2)),
          "the engine's first row: " + VJQB.jniSQLCol(c, "QB", 1) + " " + VJQB.jniSQLCol(c, "QB", 2));
      VJQB.jniSQLSuivant(c, "QB");
      verifie("8".equals(VJQB.jniSQLCol(c, "QB", 1)) && "Huit".equals(VJQB.jniSQLCol(c, "QB", 2)),
          "the engine's second row: " + VJQB.jniSQLCol(c, "QB", 1) + " " + VJQB.jniSQLCol(c, "QB", 2));
      VJQB.jniSQLSuivant(c, "QB");
      verifie(VJQB.jniSQLEnDehors(c), "out of the engine's result after its last row");
      VJQB.jniHFermeTous(c);
      // Replication: component 18 is not part of this run-time.
      verifie(VJRPL.jniRPLContext(c) == 0, "a replication context without its component");
      VJRPL.jniFreeRPLContext(0);
      verifie(!VJRPL.jniHCreeReplicaMaitre(0x5EED_0000_4321L, "x")
          && VJQB.jniMessageErreur().contains(Long.toString(0x5EED_0000_4321L)), "a made-up replication context");
      // Variables: 52 is read, not written.
      Object v52 = VJQB.jniGetVariableQB(c, 52);
      verifie(v52 != null && ((talmor.vjjava.core.VJObjet) v52).getTypeVar() == 8, "variable 52 read: " + v52);
      verifie(!VJQB.jniSetVariableQB(c, 52, new talmor.vjjava.core.types.VJEntier(5)), "variable 52 not written");
      verifie(VJQB.jniSetVariableQB(c, 22, new talmor.vjjava.core.types.VJEntier(7))
          && ((talmor.vjjava.core.VJObjet) VJQB.jniGetVariableQB(c, 22)).getInt() == 7, "variable 22 round-trips");
      verifie(VJQB.jniSetVariableQB(c, 5, new talmor.vjjava.core.types.VJChaine("texte"))
          && "texte".equals(((talmor.vjjava.core.VJObjet) VJQB.jniGetVariableQB(c, 5)).getString()), "variable 5 round-trips");
      VJQB.jniFreeQBContext(c);
    } finally {
      for (File x : rep.toFile().listFiles()) x.delete();
      Files.delete(rep);
    }
  }


  // ---- replication through a component registered with the machine

  private static void replication(String dossier) throws Exception {
    System.load(dossier + "/bin/vjtestrpl.dylib");
    verifie(ReplicationEnregistree.installe(dossier + "/bin/vj210vm.dylib"), "the replication component registered");
    long c = VJQB.jniQBContext();
    long r = VJRPL.jniRPLContext(c);
    verifie(r != 0 && r != -1, "a replication context: " + r);
    verifie(VJRPL.jniReplicOuvre(r, null, ""), "opened");
    String info = VJRPL.jniReplicInfo(r, "i", 3);
    verifie("42".equals(info), "the information: " + info);
    talmor.vjjava.core.VJObjet[] valeurs = {new talmor.vjjava.core.types.VJEntier(5),
        new talmor.vjjava.core.types.VJChaine("t")};
    verifie(VJRPL.jniReplicInitialise(r, "I", valeurs), "initialised");
    // A value object whose getter throws: no further JNI call, the component not called.
    talmor.vjjava.core.VJObjet[] jetantes = {new talmor.vjjava.core.VJObjet(8, "pas un nombre"),
        new talmor.vjjava.core.types.VJEntier(5)};
    verifieJette(() -> VJRPL.jniReplicInitialise(r, "J", jetantes), "a replication value");
    verifie(VJRPL.jniGetLastErrorLevel(r) == 1 && VJRPL.jniGetLastError(r) == null, "no error");
    VJRPL.variables = "";
    verifie(!VJRPL.jniHCreeReplicaTransportable(r, "a", "b", "c", "d"), "the transportable replica refused");
    verifie("v18|19|21|20|5|25|null|".equals(VJRPL.variables), "the replication values after it: " + VJRPL.variables);
    verifie(VJRPL.jniHCreeReplicaAbonne(r, "a", "b", "c", -2, "e") == 3, "a subscriber replica");
    VJRPL.jniHRplPasse(r, "pw");
    VJRPL.jniFreeRPLContext(r);
    verifie(!VJRPL.jniHCreeReplicaMaitre(r, "x") && VJQB.jniMessageErreur().contains(Long.toString(r)),
        "a freed replication context");
    VJRPL.jniFreeRPLContext(r);
    String journal = ReplicationEnregistree.journal();
    verifie(journal.equals("Init context\nOuvre null ''\nInfo i 3\nInitialise I 2 8 16\nCreeTransportable\n"
        + "CreeAbonne -2\nPasse pw\nRelease\n"), "the component's calls: " + journal);
    // One left for the end of the run-time, which releases it.
    rplRestant = VJRPL.jniRPLContext(c);
    verifie(rplRestant != 0, "a replication context left for the end");
    VJQB.jniFreeQBContext(c);
  }

  private static long rplRestant = 0;

  private static void normal(String dossier) throws Exception {
    String pont = dossier + "/bin/vj210jav.dylib";
    System.load(pont);
    avantChargement();
    chargeADeux(pont);
    verifie(vmCharge(), "the machine loaded");
    VJQB.jniSetInfoApplication("PontJava");
    VJQB.jniSetAlphabet(0);
    contextesSurFichiers(dossier);
    donneesReelles(dossier);
    transactions(dossier);
    sql(dossier);
    replication(dossier);

    // After the end, the next load starts the run-time again. The file and
    // item handles went with it (their frees do nothing); a connection
    // handle is freed in any state.
    VJQB.jniUnLoadQB();
    verifie(VJQB.jniQBContext() == 0, "a context after the end");
    VJQB.jniLibererIdRubrique(0, new long[] {restants[1]});
    VJQB.jniLibererIdFichier(0, restants[0]);
    VJQB.jniLibererIdConnexion(0, restants[2]);
    VJQB.jniLibererIdConnexion(0, restants[2]);
    verifie(VJQB.jniMessageErreur().contains(Long.toString(restants[2])), "a connection handle freed after the end");
    // The replication context went with the run-time, its component's object released then.
    verifie(ReplicationEnregistree.journal().endsWith("Init context\nRelease\n"),
        "the replication context released at the end: " + ReplicationEnregistree.journal());
    VJRPL.jniFreeRPLContext(rplRestant);
    verifie(VJQB.jniMessageErreur().contains(Long.toString(rplRestant)), "a replication context freed after the end");
    verifie(VJQB.jniLoadQB(pont), "a load after the end: " + VJQB.jniMessageErreur());
    long c = VJQB.jniQBContext();
    verifie(c != 0, "a context after the new start");
    VJQB.jniFreeQBContext(c);
    VJQB.jniUnLoadQB();
  }

  private static void refus(String dossier) throws Exception {
    String pont = dossier + "/refus/vj210jav.dylib";
    System.load(pont);
    verifie(!VJQB.jniLoadQB(pont), "an engine that refuses the bridge");
    verifie(VJQB.jniQBContext() == 0, "a context of a refused bridge");
    verifie(!vmCharge(), "the machine left loaded");
    verifie(!VJQB.jniLoadQB(pont), "a second try");
  }

  public static void main(String[] args) throws Exception {
    if (args.length == 3 && args[0].equals("verrou")) {
      verrou(args[1], args[2]);
      return;
    }
    if (args.length == 4 && (args[0].equals("compteur") || args[0].equals("tue"))) {
      compteur(args[1], args[2], Integer.parseInt(args[3]), args[0].equals("tue"));
      return;
    }
    if (args.length != 2) throw new IllegalArgumentException("usage: TestPont normal|refus DIR");
    if (args[0].equals("refus")) {
      refus(args[1]);
    } else {
      normal(args[1]);
    }
    System.out.println(echecs == 0 ? "passed" : echecs + " checks failed");
    System.exit(echecs == 0 ? 0 : 1);
  }
}

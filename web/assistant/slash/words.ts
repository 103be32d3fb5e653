// Localised slash words: each part of a command's English name (split at "-") and each argument
// name has a word per language. A missing word keeps the English part.
import type { QuilloLocale } from "../locales";

type Words = Readonly<Record<string, string>>;

const ES: Words = {
  spin: "girar-ruleta",
  wheel: "ruleta",
  rename: "renombrar",
  add: "añadir",
  remove: "quitar",
  clear: "vaciar",
  winners: "ganadores",
  open: "abrir",
  generate: "generar",
  teams: "equipos",
  pick: "elegir",
  name: "nombre",
  players: "jugadores",
  team: "equipo",
  count: "número",
  roster: "lista",
  sheet: "hoja",
  draw: "sortear-filas",
  columns: "columnas",
  column: "columna",
  mode: "modo",
  allocation: "asignación",
  slot: "tragaperras",
  set: "juego",
  slots: "slots",
  roll: "girar-slots",
  templates: "plantillas",
  library: "biblioteca",
  guides: "guías",
  shortcuts: "atajos",
  close: "cerrar",
  find: "buscar",
  shortcut: "atajo",
  share: "compartir",
  shares: "enlaces",
  can: "puedo",
  explain: "explicar",
  live: "directo",
  create: "crear",
  status: "estado",
  join: "unirse",
  leave: "salir",
  code: "código",
  theme: "tema",
  language: "idioma",
  account: "cuenta",
  signout: "cerrar-sesión",
  undo: "deshacer",
  stop: "parar",
  entries: "entradas",
  heading: "encabezado",
  names: "nombres",
  query: "consulta",
  recipient: "destinatario",
  topic: "tema",
  where: "dónde",
  number: "número",
  "display name": "nombre visible",
  standard: "estándar",
  dark: "oscuro",
  light: "claro",
};

const FR: Words = {
  spin: "tourner-roue",
  wheel: "roue",
  rename: "renommer",
  add: "ajouter",
  remove: "retirer",
  clear: "vider",
  winners: "gagnants",
  open: "ouvrir",
  generate: "générer",
  teams: "équipes",
  pick: "choisir",
  name: "nom",
  players: "joueurs",
  team: "équipe",
  count: "nombre",
  roster: "liste",
  sheet: "feuille",
  draw: "tirer-lignes",
  columns: "colonnes",
  column: "colonne",
  mode: "mode",
  allocation: "attribution",
  slot: "rouleaux",
  set: "jeu",
  slots: "rouleaux",
  roll: "lancer-rouleaux",
  templates: "modèles",
  library: "bibliothèque",
  guides: "guides",
  shortcuts: "raccourcis",
  close: "fermer",
  find: "chercher",
  shortcut: "raccourci",
  share: "partager",
  shares: "partages",
  can: "puis-je",
  explain: "expliquer",
  live: "direct",
  create: "créer",
  status: "état",
  join: "rejoindre",
  leave: "quitter",
  code: "code",
  theme: "thème",
  language: "langue",
  account: "compte",
  signout: "déconnexion",
  undo: "annuler",
  stop: "arrêter",
  entries: "entrées",
  heading: "titre",
  names: "noms",
  query: "recherche",
  recipient: "destinataire",
  topic: "sujet",
  where: "où",
  number: "numéro",
  "display name": "nom affiché",
  standard: "standard",
  dark: "sombre",
  light: "clair",
};

const DE: Words = {
  spin: "drehen",
  wheel: "rad",
  rename: "umbenennen",
  add: "hinzufügen",
  remove: "entfernen",
  clear: "leeren",
  winners: "gewinner",
  open: "öffnen",
  generate: "bilden",
  teams: "teams",
  pick: "ziehen",
  name: "name",
  players: "spieler",
  team: "team",
  count: "anzahl",
  roster: "liste",
  sheet: "tabelle",
  draw: "zeilen-ziehen",
  columns: "spalten",
  column: "spalte",
  mode: "modus",
  allocation: "zuteilung",
  slot: "walzen",
  set: "satz",
  slots: "walzen",
  roll: "walzen-drehen",
  templates: "vorlagen",
  library: "bibliothek",
  guides: "anleitungen",
  shortcuts: "verknüpfungen",
  close: "schließen",
  find: "suchen",
  shortcut: "verknüpfung",
  share: "teilen",
  shares: "freigaben",
  can: "kann",
  explain: "erklären",
  live: "live",
  create: "erstellen",
  status: "status",
  join: "beitreten",
  leave: "verlassen",
  code: "code",
  theme: "design",
  language: "sprache",
  account: "konto",
  signout: "abmelden",
  undo: "rückgängig",
  stop: "stopp",
  entries: "einträge",
  heading: "überschrift",
  names: "namen",
  query: "suche",
  recipient: "empfänger",
  topic: "thema",
  where: "wohin",
  number: "nummer",
  "display name": "anzeigename",
  standard: "standard",
  dark: "dunkel",
  light: "hell",
};

const IT: Words = {
  spin: "gira-ruota",
  wheel: "ruota",
  rename: "rinomina",
  add: "aggiungi",
  remove: "rimuovi",
  clear: "svuota",
  winners: "vincitori",
  open: "apri",
  generate: "genera",
  teams: "squadre",
  pick: "scegli",
  name: "nome",
  players: "giocatori",
  team: "squadra",
  count: "numero",
  roster: "elenco",
  sheet: "foglio",
  draw: "estrai-righe",
  columns: "colonne",
  column: "colonna",
  mode: "modalità",
  allocation: "assegnazione",
  slot: "rulli",
  set: "set",
  slots: "rulli",
  roll: "gira-rulli",
  templates: "modelli",
  library: "libreria",
  guides: "guide",
  shortcuts: "scorciatoie",
  close: "chiudi",
  find: "cerca",
  shortcut: "scorciatoia",
  share: "condividi",
  shares: "condivisioni",
  can: "posso",
  explain: "spiega",
  live: "diretta",
  create: "crea",
  status: "stato",
  join: "entra",
  leave: "esci",
  code: "codice",
  theme: "tema",
  language: "lingua",
  account: "account",
  signout: "esci-account",
  undo: "annulla",
  stop: "ferma",
  entries: "voci",
  heading: "intestazione",
  names: "nomi",
  query: "ricerca",
  recipient: "destinatario",
  topic: "argomento",
  where: "dove",
  number: "numero",
  "display name": "nome visualizzato",
  standard: "standard",
  dark: "scuro",
  light: "chiaro",
};

const PT: Words = {
  spin: "girar-roleta",
  wheel: "roleta",
  rename: "renomear",
  add: "adicionar",
  remove: "remover",
  clear: "limpar",
  winners: "vencedores",
  open: "abrir",
  generate: "gerar",
  teams: "equipes",
  pick: "escolher",
  name: "nome",
  players: "jogadores",
  team: "equipe",
  count: "quantidade",
  roster: "lista",
  sheet: "planilha",
  draw: "sortear-linhas",
  columns: "colunas",
  column: "coluna",
  mode: "modo",
  allocation: "atribuição",
  slot: "rolos",
  set: "conjunto",
  slots: "rolos",
  roll: "girar-rolos",
  templates: "modelos",
  library: "biblioteca",
  guides: "guias",
  shortcuts: "atalhos",
  close: "fechar",
  find: "procurar",
  shortcut: "atalho",
  share: "partilhar",
  shares: "links",
  can: "posso",
  explain: "explicar",
  live: "ao-vivo",
  create: "criar",
  status: "estado",
  join: "entrar",
  leave: "sair",
  code: "código",
  theme: "tema",
  language: "idioma",
  account: "conta",
  signout: "terminar-sessão",
  undo: "desfazer",
  stop: "parar",
  entries: "entradas",
  heading: "cabeçalho",
  names: "nomes",
  query: "pesquisa",
  recipient: "destinatário",
  topic: "assunto",
  where: "onde",
  number: "número",
  "display name": "nome de exibição",
  standard: "padrão",
  dark: "escuro",
  light: "claro",
};

const NL: Words = {
  spin: "draaien",
  wheel: "rad",
  rename: "hernoemen",
  add: "toevoegen",
  remove: "verwijderen",
  clear: "legen",
  winners: "winnaars",
  open: "openen",
  generate: "maken",
  teams: "teams",
  pick: "kiezen",
  name: "naam",
  players: "spelers",
  team: "team",
  count: "aantal",
  roster: "lijst",
  sheet: "blad",
  draw: "rijen-trekken",
  columns: "kolommen",
  column: "kolom",
  mode: "modus",
  allocation: "toewijzing",
  slot: "rollen",
  set: "set",
  slots: "rollen",
  roll: "rollen-draaien",
  templates: "sjablonen",
  library: "bibliotheek",
  guides: "gidsen",
  shortcuts: "snelkoppelingen",
  close: "sluiten",
  find: "zoeken",
  shortcut: "snelkoppeling",
  share: "delen",
  shares: "links",
  can: "kan",
  explain: "uitleggen",
  live: "live",
  create: "aanmaken",
  status: "status",
  join: "deelnemen",
  leave: "verlaten",
  code: "code",
  theme: "thema",
  language: "taal",
  account: "account",
  signout: "afmelden",
  undo: "ongedaan",
  stop: "stoppen",
  entries: "items",
  heading: "kop",
  names: "namen",
  query: "zoekterm",
  recipient: "ontvanger",
  topic: "onderwerp",
  where: "waar",
  number: "nummer",
  "display name": "weergavenaam",
  standard: "standaard",
  dark: "donker",
  light: "licht",
};

// The other languages, one list each in the order of WORD_KEYS.
const WORD_KEYS = [
  "spin",
  "wheel",
  "rename",
  "add",
  "remove",
  "clear",
  "winners",
  "open",
  "generate",
  "teams",
  "pick",
  "name",
  "players",
  "team",
  "count",
  "roster",
  "sheet",
  "draw",
  "columns",
  "column",
  "mode",
  "allocation",
  "slot",
  "set",
  "slots",
  "roll",
  "templates",
  "library",
  "guides",
  "shortcuts",
  "close",
  "find",
  "shortcut",
  "share",
  "shares",
  "can",
  "explain",
  "live",
  "create",
  "status",
  "join",
  "leave",
  "code",
  "theme",
  "language",
  "account",
  "signout",
  "undo",
  "stop",
  "entries",
  "heading",
  "names",
  "query",
  "recipient",
  "topic",
  "where",
  "number",
  "display name",
  "standard",
  "dark",
  "light",
] as const;

function wordList(list: string): Words {
  const words = list.split("|").map((w) => w.trim());
  if (words.length !== WORD_KEYS.length) throw new Error(`slash words: ${words.length} words`);
  return Object.fromEntries(WORD_KEYS.map((key, i) => [key, words[i]!]));
}

const MORE: Partial<Record<QuilloLocale, Words>> = {
  "ru-RU": wordList(
    "крутить-колесо|колесо|переименовать|добавить|убрать|очистить|победители|открыть|сгенерировать|команды|" +
      "выбрать|имя|игроков|команд|число|список|таблица|разыграть-строки|столбцы|столбец|" +
      "режим|распределения|набор|слотов|слоты|крутить-слоты|шаблоны|библиотека|руководства|" +
      "ярлыки|закрыть|найти|ярлык|поделиться|ссылки|можно|объяснить|эфир|создать|" +
      "статус|войти|выйти|код|тема|язык|аккаунт|выйти-из-аккаунта|отменить|стоп|" +
      "записи|заголовок|имена|запрос|получатель|тема-поиска|куда|номер|отображаемое имя|" +
      "обычный|тёмная|светлая",
  ),
  "uk-UA": wordList(
    "крутити-колесо|колесо|перейменувати|додати|прибрати|очистити|переможці|відкрити|згенерувати|команди|" +
      "вибрати|ім’я|гравців|команд|кількість|список|таблиця|розіграти-рядки|стовпці|стовпець|" +
      "режим|розподілу|набір|слотів|слоти|крутити-слоти|шаблони|бібліотека|посібники|" +
      "ярлики|закрити|знайти|ярлик|поділитися|посилання|можна|пояснити|ефір|створити|" +
      "статус|увійти|вийти|код|тема|мова|акаунт|вийти-з-акаунта|скасувати|стоп|" +
      "записи|заголовок|імена|запит|отримувач|тема-пошуку|куди|номер|відображуване ім’я|" +
      "звичайний|темна|світла",
  ),
  "pl-PL": wordList(
    "zakręć-kołem|koło|zmień-nazwę|dodaj|usuń|wyczyść|zwycięzcy|otwórz|generuj|drużyny|" +
      "losuj|imię|graczy|drużyn|liczba|lista|arkusz|losuj-wiersze|kolumny|kolumnę|" +
      "tryb|przydziału|zestaw|automatu|automat|zakręć-automatem|szablony|biblioteka|poradniki|" +
      "skróty|zamknij|znajdź|skrót|udostępnij|linki|czy-można|wyjaśnij|na-żywo|utwórz|" +
      "stan|dołącz|opuść|kod|motyw|język|konto|wyloguj|cofnij|zatrzymaj|" +
      "pozycje|nagłówek|imiona|zapytanie|odbiorca|temat|dokąd|numer|wyświetlana nazwa|" +
      "standardowy|ciemny|jasny",
  ),
  "cs-CZ": wordList(
    "roztočit-kolo|kolo|přejmenovat|přidat|odebrat|vyprázdnit|výherci|otevřít|generovat|týmy|" +
      "vylosovat|jméno|hráče|týmů|počet|seznam|list|losovat-řádky|sloupce|sloupec|" +
      "režim|přidělení|sada|automatu|automat|roztočit-automat|šablony|knihovna|návody|" +
      "zkratky|zavřít|najít|zkratku|sdílet|odkazy|lze|vysvětlit|živě|vytvořit|" +
      "stav|připojit|opustit|kód|motiv|jazyk|účet|odhlásit|zpět|zastavit|" +
      "položky|nadpis|jména|dotaz|příjemce|téma|kam|číslo|zobrazované jméno|" +
      "standardní|tmavý|světlý",
  ),
  "sv-SE": wordList(
    "snurra-hjulet|hjul|byt-namn|lägg-till|ta-bort|töm|vinnare|öppna|generera|lag|" +
      "dra|namn|spelare|lag|antal|lista|ark|dra-rader|kolumner|kolumn|" +
      "läge|tilldelning|slot|uppsättning|slots|snurra-slots|mallar|bibliotek|guider|" +
      "genvägar|stäng|sök|genväg|dela|länkar|kan|förklara|live|skapa|" +
      "status|gå-med|lämna|kod|tema|språk|konto|logga-ut|ångra|stopp|" +
      "poster|rubrik|namnen|sökord|mottagare|ämne|vart|nummer|visningsnamn|" +
      "standard|mörkt|ljust",
  ),
  "da-DK": wordList(
    "drej-hjulet|hjul|omdøb|tilføj|fjern|ryd|vindere|åbn|dan|hold|" +
      "træk|navn|spillere|hold|antal|liste|ark|træk-rækker|kolonner|kolonne|" +
      "tilstand|fordeling|sæt|automat|automaten|drej-automaten|skabeloner|bibliotek|guider|" +
      "genveje|luk|find|genvej|del|links|kan|forklar|live|opret|" +
      "status|deltag|forlad|kode|tema|sprog|konto|log-ud|fortryd|stop|" +
      "poster|overskrift|navne|søgning|modtager|emne|hvor|nummer|visningsnavn|" +
      "standard|mørkt|lyst",
  ),
  "nb-NO": wordList(
    "snurr-hjulet|hjul|gi-nytt-navn|legg-til|fjern|tøm|vinnere|åpne|generer|lag|" +
      "trekk|navn|spillere|lag|antall|liste|ark|trekk-rader|kolonner|kolonne|" +
      "modus|fordeling|sett|automat|automaten|snurr-automaten|maler|bibliotek|veiledninger|" +
      "snarveier|lukk|finn|snarvei|del|lenker|kan|forklar|live|opprett|" +
      "status|bli-med|forlat|kode|tema|språk|konto|logg-ut|angre|stopp|" +
      "oppføringer|overskrift|navnene|søk|mottaker|emne|hvor|nummer|visningsnavn|" +
      "standard|mørkt|lyst",
  ),
  "fi-FI": wordList(
    "pyöritä-pyörää|pyörä|nimeä|lisää|poista|tyhjennä|voittajat|avaa|luo|joukkueet|" +
      "arvo|nimi|pelaajat|joukkue|määrä|lista|taulukko|arvo-rivit|sarakkeet|sarake|" +
      "tila|jako|sarja|hedelmäpeli|hedelmäpeliin|pyöritä-hedelmäpeliä|mallit|kirjasto|oppaat|" +
      "pikakomennot|sulje|etsi|pikakomento|jaa|jakolinkit|voiko|selitä|live|perusta|" +
      "tila|liity|poistu|koodi|teema|kieli|tili|kirjaudu-ulos|kumoa|pysäytä|" +
      "kohteet|otsikko|nimet|haku|vastaanottaja|aihe|minne|numero|näyttönimi|" +
      "tavallinen|tumma|vaalea",
  ),
  "tr-TR": wordList(
    "çarkı-çevir|çark|yeniden-adlandır|ekle|kaldır|temizle|kazananlar|aç|oluştur|takımlar|" +
      "seç|isim|oyuncular|takım|sayısı|liste|tablo|satır-çek|sütunlar|sütun|" +
      "mod|dağıtım|slot|seti|slotlar|slotu-çevir|şablonlar|kitaplık|rehberler|" +
      "kısayollar|kapat|bul|kısayol|paylaş|bağlantılar|kontrol|açıkla|canlı|kur|" +
      "durum|katıl|ayrıl|kod|tema|dil|hesap|çıkış-yap|geri-al|dur|" +
      "öğeler|başlık|isimler|sorgu|alıcı|konu|nereye|numara|görünen ad|" +
      "standart|koyu|açık",
  ),
  "ro-RO": wordList(
    "învârte-roata|roată|redenumește|adaugă|elimină|golește|câștigători|deschide|generează|echipe|" +
      "alege|nume|jucători|echipe|număr|listă|foaie|extrage-rânduri|coloane|coloană|" +
      "mod|alocare|set|păcănele|păcănelele|învârte-păcănelele|șabloane|bibliotecă|ghiduri|" +
      "scurtături|închide|caută|scurtătură|partajează|linkuri|se-poate|explică|live|creează|" +
      "stare|intră|ieși|cod|temă|limbă|cont|deconectare|anulează|oprește|" +
      "intrări|titlu|numele|căutare|destinatar|subiect|unde|numărul|nume afișat|" +
      "standard|întunecată|deschisă",
  ),
  "hu-HU": wordList(
    "kerék-pörgetés|kerék|átnevezés|hozzáadás|eltávolítás|ürítés|nyertesek|megnyitás|generálás|csapatok|" +
      "húzás|név|játékosok|csapat|szám|névsor|lap|sorok-sorsolása|oszlopok|oszlop|" +
      "mód|kiosztás|készlet|nyerőgép|nyerőgépek|nyerőgép-pörgetés|sablonok|könyvtár|útmutatók|" +
      "parancsikonok|bezárás|keresés|parancsikon|megosztás|linkek|lehet|magyarázat|élő|létrehozás|" +
      "állapot|csatlakozás|kilépés|kód|téma|nyelv|fiók|kijelentkezés|visszavonás|állj|" +
      "elemek|fejléc|nevek|kérdés|címzett|témakör|hová|sorszám|megjelenített név|" +
      "normál|sötét|világos",
  ),
  "el-GR": wordList(
    "γύρισε-τροχό|τροχός|μετονομασία|προσθήκη|αφαίρεση|άδειασμα|νικητές|άνοιγμα|δημιουργία|ομάδες|" +
      "κλήρωση|όνομα|παίκτες|ομάδων|πλήθος|λίστα|φύλλο|κλήρωση-γραμμών|στήλες|στήλη|" +
      "λειτουργία|κατανομή|σετ|κουλοχέρη|κουλοχέρης|γύρισε-κουλοχέρη|πρότυπα|βιβλιοθήκη|οδηγοί|" +
      "συντομεύσεις|κλείσιμο|εύρεση|συντόμευση|κοινοποίηση|σύνδεσμοι|μπορώ|εξήγηση|ζωντανά|νέο|" +
      "κατάσταση|είσοδος|αποχώρηση|κωδικός|θέμα|γλώσσα|λογαριασμός|αποσύνδεση|αναίρεση|διακοπή|" +
      "καταχωρίσεις|επικεφαλίδα|ονόματα|ερώτημα|παραλήπτης|θεματική|πού|αριθμός|εμφανιζόμενο όνομα|" +
      "τυπική|σκούρο|ανοιχτό",
  ),
  "he-IL": wordList(
    "סובב-גלגל|גלגל|שנה-שם|הוסף|הסר|רוקן|זוכים|פתח|צור|קבוצות|" +
      "בחר|שם|שחקנים|קבוצה|מספר|רשימה|גיליון|הגרל-שורות|עמודות|עמודה|" +
      "מצב|הקצאה|ערכת|מכונה|מכונת-מזל|סובב-מכונה|תבניות|ספרייה|מדריכים|" +
      "קיצורים|סגור|חפש|קיצור|שתף|קישורים|אפשר|הסבר|חי|פתיחה|" +
      "סטטוס|הצטרף|עזוב|קוד|ערכת-נושא|שפה|חשבון|התנתק|בטל|עצור|" +
      "רשומות|כותרת|שמות|שאילתה|נמען|נושא|לאן|מספר-סידורי|שם תצוגה|" +
      "רגיל|כהה|בהיר",
  ),
  "ar-SA": wordList(
    "أدر-العجلة|عجلة|أعد-تسمية|أضف|أزل|أفرغ|الفائزين|افتح|ولّد|فرق|" +
      "اختر|اسم|لاعبين|الفرق|عدد|قائمة|ورقة|اسحب-صفوف|أعمدة|عمود|" +
      "وضع|التوزيع|مجموعة|ماكينة|الماكينة|أدر-الماكينة|قوالب|المكتبة|أدلة|" +
      "اختصارات|أغلق|ابحث|اختصار|شارك|روابط|هل-يمكن|اشرح|مباشر|أنشئ|" +
      "الحالة|انضم|غادر|رمز|المظهر|اللغة|الحساب|خروج|تراجع|توقف|" +
      "عناصر|عنوان|أسماء|استعلام|مستلم|موضوع|إلى|رقم|اسم العرض|" +
      "قياسي|داكن|فاتح",
  ),
  "hi-IN": wordList(
    "व्हील-घुमाओ|व्हील|नाम-बदलो|जोड़ो|हटाओ|खाली-करो|विजेता|खोलो|बनाओ|टीमें|" +
      "चुनो|नाम|खिलाड़ी|टीम|संख्या|सूची|शीट|पंक्तियाँ-निकालो|कॉलम-सूची|कॉलम|" +
      "मोड|आवंटन|सेट|स्लॉट|स्लॉट्स|स्लॉट-घुमाओ|टेम्पलेट|लाइब्रेरी|गाइड|" +
      "शॉर्टकट|बंद-करो|खोजो|शॉर्टकट-एक|शेयर|लिंक|क्या-शेयर|समझाओ|लाइव|नया|" +
      "स्थिति|जुड़ो|छोड़ो|कोड|थीम|भाषा|खाता|साइन-आउट|पूर्ववत|रोको|" +
      "प्रविष्टियाँ|शीर्षक|नाम-सूची|खोज|प्राप्तकर्ता|विषय|कहाँ|क्रमांक|डिस्प्ले नाम|" +
      "सामान्य|डार्क|लाइट",
  ),
  "vi-VN": wordList(
    "quay-vòng|vòng-quay|đổi-tên|thêm|xóa|làm-trống|người-thắng|mở|tạo|đội|" +
      "chọn|tên|người-chơi|số-đội|số|danh-sách|bảng|rút-hàng|các-cột|cột|" +
      "chế-độ|phân-bổ|bộ|máy-xèng|xèng|quay-xèng|mẫu|thư-viện|hướng-dẫn|" +
      "phím-tắt|đóng|tìm|một-phím-tắt|chia-sẻ|liên-kết|có-thể|giải-thích|trực-tiếp|tạo-mới|" +
      "trạng-thái|vào|rời|mã|giao-diện|ngôn-ngữ|tài-khoản|đăng-xuất|hoàn-tác|dừng|" +
      "mục|tiêu-đề|các-tên|truy-vấn|người-nhận|chủ-đề|đâu|số-thứ-tự|tên hiển thị|" +
      "tiêu-chuẩn|tối|sáng",
  ),
  "th-TH": wordList(
    "หมุนวงล้อ|วงล้อ|เปลี่ยนชื่อ|เพิ่ม|ลบ|ล้าง|ผู้ชนะ|เปิด|สร้าง|ทีม|" +
      "สุ่ม|ชื่อ|ผู้เล่น|จำนวนทีม|จำนวน|รายชื่อ|ชีต|จับแถว|คอลัมน์ทั้งหมด|คอลัมน์|" +
      "โหมด|จัดสรร|ชุด|สล็อต|สล็อต|หมุนสล็อต|เทมเพลต|คลัง|คู่มือ|" +
      "ทางลัด|ปิด|ค้นหา|ทางลัดหนึ่ง|แชร์|ลิงก์แชร์|แชร์ได้ไหม|อธิบาย|สด|ตั้ง|" +
      "สถานะ|เข้าร่วม|ออก|รหัส|ธีม|ภาษา|บัญชี|ออกจากระบบ|เลิกทำ|หยุด|" +
      "รายการ|หัวคอลัมน์|ชื่อทั้งหมด|คำค้น|ผู้รับ|หัวข้อ|ที่ไหน|หมายเลข|ชื่อที่แสดง|" +
      "มาตรฐาน|มืด|สว่าง",
  ),
  "id-ID": wordList(
    "putar-roda|roda|ganti-nama|tambah|hapus|kosongkan|pemenang|buka|hasilkan|tim|" +
      "pilih|nama|pemain|jumlah-tim|jumlah|daftar|lembar|undi-baris|kolom-kolom|kolom|" +
      "mode|alokasi|set|slot|slot|putar-slot|templat|pustaka|panduan|" +
      "pintasan|tutup|cari|satu-pintasan|bagikan|tautan|bisa|jelaskan|langsung|buat|" +
      "status|gabung|keluar|kode|tema|bahasa|akun|log-keluar|urungkan|berhenti|" +
      "entri|judul|nama-nama|kueri|penerima|topik|ke-mana|nomor|nama tampilan|" +
      "standar|gelap|terang",
  ),
  "zh-CN": wordList(
    "转转盘|转盘|重命名|添加|移除|清空|中奖人数|打开|生成|分队|" +
      "抽取|名字|成员|队伍|数量|名单|表格|抽取行|列表|列|" +
      "模式|分配|老虎机|组合|老虎机条目|转老虎机|模板|资料库|指南|" +
      "快捷方式|关闭|查找|快捷|分享|分享链接|能否|讲解|直播|创建|" +
      "状态|加入|离开|代码|主题|语言|账户|退出登录|撤销|停止|" +
      "条目|标题|名字列表|查询|接收者|话题|去哪|编号|显示名称|" +
      "标准|深色|浅色",
  ),
  "ja-JP": wordList(
    "ルーレットを回す|ルーレット|名前変更|追加|削除|空にする|当選者|開く|作成|チーム|" +
      "選ぶ|名前|メンバー|チーム|数|名簿|シート|行を抽選|列一覧|列|" +
      "モード|割り当て|スロット|セット|スロット項目|スロットを回す|テンプレート|ライブラリ|ガイド|" +
      "ショートカット|閉じる|検索|ショートカット1つ|共有|共有リンク|できる|説明|ライブ|新規|" +
      "状態|参加|退出|コード|テーマ|言語|アカウント|サインアウト|元に戻す|停止|" +
      "項目|見出し|名前一覧|キーワード|受取人|トピック|行き先|番号|表示名|" +
      "標準|ダーク|ライト",
  ),
  "ko-KR": wordList(
    "돌림판-돌리기|돌림판|이름-바꾸기|추가|삭제|비우기|당첨자|열기|생성|팀|" +
      "뽑기|이름|참가자|팀-수|수|명단|시트|행-추첨|열-목록|열|" +
      "모드|배정|슬롯|세트|슬롯-항목|슬롯-돌리기|템플릿|보관함|가이드|" +
      "바로가기|닫기|찾기|바로가기-하나|공유|공유-링크|가능|설명|라이브|만들기|" +
      "상태|참가|나가기|코드|테마|언어|계정|로그아웃|실행-취소|중지|" +
      "항목|제목|이름들|검색어|받는-사람|주제|어디|번호|표시 이름|" +
      "표준|어둡게|밝게",
  ),
};

export const SLASH_WORDS: Partial<Record<QuilloLocale, Words>> = {
  "es-ES": ES,
  "fr-FR": FR,
  "de-DE": DE,
  "it-IT": IT,
  "pt-BR": PT,
  "pt-PT": { ...PT, teams: "equipas", team: "equipa", share: "partilhar", sheet: "folha" },
  "nl-NL": NL,
  ...MORE,
};

/** A command or argument name in the language: each "-" part replaced by its word. */
export function localName(name: string, locale: QuilloLocale): string {
  const words = SLASH_WORDS[locale];
  if (!words) return name;
  if (words[name]) return words[name]!;
  return name
    .split("-")
    .map((part) => words[part] ?? part)
    .join("-");
}

/** The language's word for an enum value, or the value itself. */
export function localValue(value: string, locale: QuilloLocale): string {
  return SLASH_WORDS[locale]?.[value] ?? value;
}

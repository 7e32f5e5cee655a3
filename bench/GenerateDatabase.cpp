/*
 * Builds a benchmark database file. It installs the schema, copies the reference-table rows from
 * the demo script, then fills models, orders, doors and order sums with generated data. Models and
 * orders are made in C++ from seeded generators and sent through BlockWriter, which packs many
 * INSERTs into each EXECUTE BLOCK. Doors are made by the engine itself, from one INSERT ... SELECT
 * per slice of orders, keyed on a hash of the order id and the door's place. Order sums come last
 * because they add up the doors' totals. ensureBenchDatabase rebuilds the file only when it is
 * missing or older than the schema script.
 */
#include "bench/GenerateDatabase.h"

#include "data/DatabaseInstaller.h"
#include "data/ScriptRunner.h"
#include "data/fb/Connection.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <random>

namespace {

// ---------------------------------------------------------------- word lists

// Every surname here takes "а" in the feminine.
const char* const Surnames[] = {
    "Иванов",      "Смирнов",    "Кузнецов",     "Попов",     "Васильев",  "Петров",    "Соколов",
    "Михайлов",    "Новиков",    "Фёдоров",      "Морозов",   "Волков",    "Алексеев",  "Лебедев",
    "Семёнов",     "Егоров",     "Павлов",       "Козлов",    "Степанов",  "Николаев",  "Орлов",
    "Андреев",     "Макаров",    "Никитин",      "Захаров",   "Зайцев",    "Соловьёв",  "Борисов",
    "Яковлев",     "Григорьев",  "Романов",      "Воробьёв",  "Сергеев",   "Кузьмин",   "Фролов",
    "Александров", "Дмитриев",   "Королёв",      "Гусев",     "Киселёв",   "Ильин",     "Максимов",
    "Поляков",     "Сорокин",    "Виноградов",   "Ковалёв",   "Белов",     "Медведев",  "Антонов",
    "Тарасов",     "Жуков",      "Баранов",      "Филиппов",  "Комаров",   "Давыдов",   "Беляев",
    "Герасимов",   "Богданов",   "Осипов",       "Сидоров",   "Матвеев",   "Титов",     "Марков",
    "Миронов",     "Крылов",     "Куликов",      "Карпов",    "Власов",    "Мельников", "Денисов",
    "Колесников",  "Овчинников", "Константинов", "Пономарёв", "Кудрявцев", "Черкасов",  "Воронцов",
    "Ермаков",     "Тихомиров",  "Митрофанов",   "Селезнёв",  "Вишняков",  "Ульянов"};

const char* const MaleNames[] = {
    "Александр", "Сергей", "Андрей", "Дмитрий", "Алексей",  "Михаил",   "Владимир",   "Николай",
    "Евгений",   "Игорь",  "Олег",   "Павел",   "Виктор",   "Юрий",     "Константин", "Артём",
    "Максим",    "Иван",   "Роман",  "Денис",   "Вячеслав", "Геннадий", "Станислав",  "Кирилл"};

const char* const FemaleNames[] = {"Елена",    "Ольга",     "Наталья", "Татьяна",   "Ирина",
                                   "Светлана", "Анна",      "Марина",  "Юлия",      "Екатерина",
                                   "Людмила",  "Галина",    "Надежда", "Оксана",    "Мария",
                                   "Вера",     "Валентина", "Лариса",  "Анастасия", "Ксения"};

// Patronymic stems: + "ович"/"овна" or "евич"/"евна" as given.
const char* const MalePatronymics[] = {"Александрович", "Сергеевич",   "Андреевич",    "Дмитриевич",
                                       "Алексеевич",    "Михайлович",  "Владимирович", "Николаевич",
                                       "Евгеньевич",    "Игоревич",    "Олегович",     "Павлович",
                                       "Викторович",    "Юрьевич",     "Петрович",     "Иванович",
                                       "Геннадьевич",   "Анатольевич", "Васильевич",   "Борисович"};
const char* const FemalePatronymics[] = {
    "Александровна", "Сергеевна",    "Андреевна",   "Дмитриевна", "Алексеевна",
    "Михайловна",    "Владимировна", "Николаевна",  "Евгеньевна", "Игоревна",
    "Олеговна",      "Павловна",     "Викторовна",  "Юрьевна",    "Петровна",
    "Ивановна",      "Геннадьевна",  "Анатольевна", "Васильевна", "Борисовна"};

// ООО is listed three times, so half of all company names get it: pick() draws each entry with
// equal chance, and 3 of the 6 entries are ООО.
const char* const CompanyForms[] = {"ООО", "ООО", "ООО", "ЗАО", "АО", "ИП"};
const char* const CompanyNames[] = {
    "Стройдом",      "Уютный дом",       "Ремонт-Сервис",  "Новострой",          "Мастер Плюс",
    "Евроремонт",    "Интерьер-Центр",   "ДомСтрой Групп", "Северный квартал",   "Гранит",
    "Паркет-Мастер", "Отделка и ремонт", "СтройИнвест",    "Квартал-М",          "Альфа-Строй",
    "Терем",         "Лесной дом",       "Новый город",    "ПромСтройМонтаж",    "Фасад-Проект",
    "Дом под ключ",  "Стиль интерьера",  "Мега-Ремонт",    "Столица-Девелопмент"};

// Moscow takes four of the eighteen entries, so about 22% of addresses fall there.
const char* const Cities[] = {"г. Москва",
                              "г. Москва",
                              "г. Москва",
                              "г. Москва",
                              "г. Химки",
                              "г. Мытищи",
                              "г. Королёв",
                              "г. Люберцы",
                              "г. Балашиха",
                              "г. Подольск",
                              "г. Красногорск",
                              "г. Одинцово",
                              "г. Зеленоград",
                              "г. Долгопрудный",
                              "г. Реутов",
                              "Московская обл., Истринский р-н, д. Петрово",
                              "Московская обл., Наро-Фоминский р-н, пос. Селятино",
                              "Московская обл., г. Сергиев Посад"};

const char* const Streets[] = {"ул. Ленина",
                               "ул. Мира",
                               "ул. Садовая",
                               "ул. Школьная",
                               "пр-т Мира",
                               "Ленинградское ш.",
                               "ул. Профсоюзная",
                               "ул. Новослободская",
                               "Кутузовский пр-т",
                               "ул. Академика Королёва",
                               "ул. Маршала Жукова",
                               "б-р Дмитрия Донского",
                               "ул. 1-я Тверская-Ямская",
                               "ул. Гагарина",
                               "ул. Молодёжная",
                               "ул. Центральная",
                               "Зелёный пр-т",
                               "ул. Лесная",
                               "ул. Строителей",
                               "ул. Пушкина",
                               "ул. Космонавтов",
                               "Октябрьский пр-т",
                               "ул. Большая Черкизовская",
                               "ул. Вернадского"};

const char* const Notes[] = {"Позвонить перед доставкой",
                             "Оплата наличными, предоплата 50%",
                             "Подъём на 5 этаж без лифта",
                             "Замер выполнен, проёмы неровные",
                             "Скидка постоянному клиенту",
                             "Доставка после 18:00",
                             "Демонтаж старых дверей и вывоз мусора",
                             "Счёт для юридического лица, оплата по безналу",
                             "Клиент просит согласовать цвет наличника с образцом перед установкой",
                             "Повторный заказ"};

const char* const Contacts[] = {"жена", "муж", "прораб", "дизайнер", "сын", "дочь"};

// RoutePrices is read with the same index as Routes, so the two lists must keep the same length
// and order. Самовывоз costs 0.
const char* const Routes[] = {"По городу", "За город до 30 км", "Область", "Самовывоз"};
const int RoutePrices[] = {800, 1500, 3000, 0};

const char* const ModelStems[] = {"Классика", "Эталон",  "Модерн",  "Витраж", "Арка",    "Прима",
                                  "Лофт",     "Венеция", "Дубрава", "Гранд",  "Неаполь", "Сканди"};
const char* const ModelMaterials[] = {"Шпон дуба", "Шпон ореха",  "Шпон ясеня",
                                      "Сосна",     "Эмаль белая", "Экошпон"};
const char* const SectionNames[] = {"Шпонированные", "Массив сосны", "Массив дуба", "Эмаль",
                                    "Экошпон",       "ПВХ",          "Стеклянные",  "Раздвижные"};
const char* const SubsectionNames[] = {"Классические", "Современные", "Остеклённые", "Глухие",
                                       "Арочные",      "Филёнчатые",  "Царговые",    "Гладкие"};

// Gives the element count of a built-in array as an int at compile time, so below() and the loops
// get the real list size without casts.
template <typename T, size_t N> constexpr int countOf(T (&)[N]) {
    return int(N);
}

// The names of the reference tables whose rows the demo script supplies.
const QStringList ReferenceTables = {"CFG",      "LATCHS", "HINGES", "LOCKS", "GLASSES", "HANDS",
                                     "SEALANTS", "FURN",   "OBNAL",  "KOR",   "INST",    "DELIV"};

// ---------------------------------------------------------------- SQL text

QString text(const QString& value) {
    // Quotes a value as an SQL string literal and doubles each single quote: O'Neil becomes
    // 'O''Neil'. The replace works on a copy, so the caller's string is left as it was.
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

QString textOrNull(const QString& value) {
    // An empty string is written as NULL rather than as ''.
    return value.isEmpty() ? QStringLiteral("NULL") : text(value);
}

QString number(double value) {
    // Always two decimals with a dot, whatever the locale: 800 becomes 800.00.
    return QString::number(value, 'f', 2);
}

QString date(const QDate& value) {
    // For example, DATE '2008-01-10'.
    return QStringLiteral("DATE '%1'").arg(value.toString(QStringLiteral("yyyy-MM-dd")));
}

// Collects INSERT statements into EXECUTE BLOCKs, so that one prepare and one commit cover
// many rows: the gateway commits every statement it executes.
class BlockWriter {
public:
    // Holds a reference, so the connection must outlive the writer. The default destructor sends
    // nothing, so rows still waiting are lost unless flush() is called.
    explicit BlockWriter(fb::Connection& connection) : m_connection(connection) {}
    ~BlockWriter() = default;

    // Flushes once 200 statements are collected or the text passes 48000 characters. The statement
    // that crosses the size limit still goes into the same block.
    void add(const QString& statement) {
        m_body += statement;
        m_body += QStringLiteral(";\n");
        if (++m_statements >= BlockStatements || m_body.size() > BlockCharacters) flush();
    }

    void flush() {
        // An empty body sends nothing, so a second flush() or a writer that received no rows
        // issues no statement.
        if (m_body.isEmpty()) return;
        // The body and the count are reset only after execute returns. If it throws, they keep
        // their contents.
        m_connection.execute(QStringLiteral("EXECUTE BLOCK AS BEGIN\n") + m_body +
                             QStringLiteral("END"));
        m_body.clear();
        m_statements = 0;
    }

private:
    // Well under the engine's limits: 256 table contexts in one request (each INSERT takes
    // one), and the size of the statement's text.
    static constexpr int BlockStatements = 200;
    static constexpr int BlockCharacters = 48000;
    fb::Connection& m_connection;
    QString m_body;
    // The number of statements in m_body since the last flush.
    int m_statements = 0;
};

// ---------------------------------------------------------------- orders

class OrderMaker {
public:
    // The count spreads order dates over the whole span and marks the newest 2% as recent. The
    // fixed seed makes each run produce the same orders with the same standard library.
    explicit OrderMaker(int count) : m_count(count), m_random(20110424) {}

    // Each call uses up draws from the one shared generator. Ids must therefore come in the same
    // sequence to give the same rows; dates and status are also derived from the id itself.
    QString insert(int id) {
        // About 15% of orders are companies and 45% of people are female. The female flag is drawn
        // for companies too, but there it only shapes an ИП owner's name.
        const bool company = chance(15);
        const bool female = chance(45);
        QString name, contact;
        if (company) {
            const QString form = pick(CompanyForms);
            // An ИП is named by its owner's surname and initials. Other forms get a name in
            // quotes, e.g. ООО «Терем».
            name = form == QLatin1String("ИП")
                       ? QStringLiteral("ИП ") + initials(female)
                       : form + QStringLiteral(" «") + pick(CompanyNames) + QStringLiteral("»");
            // A company's contact is a full name whose sex is drawn on its own, apart from the
            // female flag.
            contact = fullName(chance(50));
        } else {
            // Private customers are named in three ways with equal chance: full name, surname with
            // initials, or surname with first name.
            switch (below(3)) {
            case 0:
                name = fullName(female);
                break;
            case 1:
                name = initials(female);
                break;
            default:
                name = surname(female) + QLatin1Char(' ') + firstName(female);
            }
            // 30% of private orders add a second person of the other sex, e.g. a first name
            // followed by (жена).
            if (chance(30))
                contact =
                    firstName(!female) + QStringLiteral(" (") + pick(Contacts) + QLatin1Char(')');
        }
        // Half the phones use the +7 (code) form with one of six codes, and half the 8-9xx form.
        // 20% of phones also get a work number appended.
        QString phone = chance(50) ? QStringLiteral("+7 (%1) %2-%3-%4")
                                         .arg(pickOf({495, 499, 916, 903, 925, 985}))
                                         .arg(100 + below(900))
                                         .arg(10 + below(90))
                                         .arg(10 + below(90))
                                   : QStringLiteral("8-9%1-%2-%3-%4")
                                         .arg(10 + below(90))
                                         .arg(100 + below(900))
                                         .arg(10 + below(90))
                                         .arg(10 + below(90));
        if (chance(20))
            phone += QStringLiteral(", раб. %1-%2-%3")
                         .arg(100 + below(900))
                         .arg(10 + below(90))
                         .arg(10 + below(90));

        // The address is city, street and house number. A building number is added 30% of the time
        // and a flat 80% of the time, and the whole is cut to 90 characters.
        QString address = pick(Cities) + QStringLiteral(", ") + pick(Streets) +
                          QStringLiteral(", д. %1").arg(1 + below(120));
        if (chance(30)) address += QStringLiteral(", корп. %1").arg(1 + below(5));
        if (chance(80)) address += QStringLiteral(", кв. %1").arg(1 + below(400));
        address = address.left(90);

        // Orders follow one another over the years, a few a day.
        const QDate first(2008, 1, 10);
        const qint64 span = first.daysTo(QDate(2024, 12, 20));
        // The id is mapped linearly onto the span, plus 0–2 days of jitter. For example, with 1000
        // orders, id 501 lands half the span after the first day. span is qint64, so span * (id -
        // 1) cannot overflow, and qMax keeps a zero count from dividing by zero.
        const QDate day = first.addDays(span * (id - 1) / qMax(1, m_count) + below(3));
        const double position = double(id) / qMax(1, m_count);
        // Most orders get status 20, and older ones become 10 with a 3% chance. The newest 2%
        // (position above 0.98) pick from {0, 10, 10, 20}, so 10 comes half the time and 0 or 20 a
        // quarter each.
        int status = 20;
        if (position > 0.98)
            status = pickOf({0, 10, 10, 20});
        else if (chance(3))
            status = 10;

        const bool delivery = chance(60);
        // A route is drawn for every order but used only when delivery is set.
        const int route = below(countOf(Routes));

        // Values follow the column order of the INSERT below. NUMBERS repeats the id. SUMMA and
        // SUMMACURR start at 0 and are filled after the doors exist. Name, contact and phone are
        // cut to 60 characters before quoting, so a doubled quote is never split.
        QStringList values{QString::number(id),
                           QString::number(id),
                           QString::number(status),
                           date(day),
                           text(name.left(60)),
                           textOrNull(contact.left(60)),
                           text(phone.left(60)),
                           text(address),
                           chance(30) ? text(pick(Notes)) : QStringLiteral("NULL"),
                           QStringLiteral("0"),
                           QStringLiteral("'RUB'"),
                           QStringLiteral("1"),
                           QStringLiteral("0"),
                           delivery ? QStringLiteral("1") : QStringLiteral("0"),
                           delivery ? number(RoutePrices[route]) : QStringLiteral("0"),
                           delivery ? text(Routes[route]) : QStringLiteral("NULL")};
        return QStringLiteral("INSERT INTO ORDERS (ID_ORDER, NUMBERS, STATUS, DATES, CUSTOM_NAME, "
                              "CUSTOM_KONT, CUSTOM_TELEF, CUSTOM_ADDR, INFO, SUMMA, CURR, RATE, "
                              "SUMMACURR, DELIVERY, DELIVERY_SUM, DELIVERY_ROUTE) VALUES (") +
               values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

private:
    // Returns an evenly drawn integer from 0 to n-1. n must be at least 1, since the distribution
    // needs a range whose lower bound is not above its upper bound.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    // chance(15) is true for draws 0..14 out of 0..99, so 15% of the time.
    bool chance(int percent) { return below(100) < percent; }
    // Takes one entry with equal chance and converts it from UTF-8.
    template <size_t N> QString pick(const char* const (&list)[N]) {
        return QString::fromUtf8(list[below(int(N))]);
    }
    // Repeating a value in the list raises its weight: {0, 10, 10, 20} gives 10 half the time.
    int pickOf(std::initializer_list<int> list) { return list.begin()[below(int(list.size()))]; }

    QString surname(bool female) {
        // For example, Иванов becomes Иванова.
        return pick(Surnames) + (female ? QStringLiteral("а") : QString());
    }
    QString firstName(bool female) { return female ? pick(FemaleNames) : pick(MaleNames); }
    QString patronymic(bool female) {
        return female ? pick(FemalePatronymics) : pick(MalePatronymics);
    }
    QString fullName(bool female) {
        return surname(female) + QLatin1Char(' ') + firstName(female) + QLatin1Char(' ') +
               patronymic(female);
    }
    // Gives a surname with two initials, e.g. Петров А. С. Each letter comes from a fresh draw of
    // a name or patronymic.
    QString initials(bool female) {
        return surname(female) + QLatin1Char(' ') + firstName(female).left(1) +
               QStringLiteral(". ") + patronymic(female).left(1) + QLatin1Char('.');
    }

    int m_count;
    // The one generator behind every draw of this maker.
    std::mt19937 m_random;
};

// ---------------------------------------------------------------- doors

// The doors of the orders first..last, all made by the engine in one statement: every value is
// a function of the order and the door's place in it (h), spread over the reference lists.
// They are written order by order, so that the doors of one order lie together as they
// would had the operator entered them.
QString doorsInsert(int doorsPerOrder) {
    // Builds one row per door place, N = 0..doorsPerOrder-1, joined by UNION ALL into a derived
    // table that is cross joined with the orders.
    QStringList places;
    for (int n = 0; n < doorsPerOrder; ++n)
        places << QStringLiteral("SELECT %1 AS N FROM RDB$DATABASE").arg(n);

    // Each order in the id range given by the two parameters gets one row per place, with a hash
    // H. For example, order 1 at place 0 gives H = 7919.
    const QString base =
        QStringLiteral(
            "SELECT o.ID_ORDER, k.N, MOD(o.ID_ORDER * 7919 + k.N * 104729, 1000003) AS H "
            "FROM ORDERS o CROSS JOIN (%1) k WHERE o.ID_ORDER BETWEEN ? AND ?")
            .arg(places.join(QStringLiteral(" UNION ALL ")));

    // Each property divides H by its own number and takes the result modulo the list size, so
    // properties of one door vary apart from each other. For H = 7919: MOD(H, 12) = 11 gives
    // Сканди, MOD(H / 12, 60) + 1 = 60 gives the model Сканди 60, PRICE is 2900 + MOD(2639, 50) *
    // 100 = 6800, and MOD(H, 5) = 4 gives POROG 0. ROOM depends only on the place.
    const QString parts = QStringLiteral(R"(
SELECT b.ID_ORDER, b.N,
  DECODE(MOD(b.N, 10), 0, 'Прихожая', 1, 'Гостиная', 2, 'Спальня', 3, 'Детская', 4, 'Кабинет',
         5, 'Кухня', 6, 'Ванная', 7, 'Туалет', 8, 'Кладовая', 'Гардеробная') AS ROOM,
  DECODE(MOD(b.H, 12), 0, 'Классика', 1, 'Эталон', 2, 'Модерн', 3, 'Витраж', 4, 'Арка',
         5, 'Прима', 6, 'Лофт', 7, 'Венеция', 8, 'Дубрава', 9, 'Гранд', 10, 'Неаполь', 'Сканди')
    || ' ' || (MOD(b.H / 12, 60) + 1) AS MODEL,
  DECODE(MOD(b.H / 7, 6), 0, 'Шпон дуба', 1, 'Шпон ореха', 2, 'Шпон ясеня', 3, 'Сосна',
         4, 'Эмаль белая', 'Экошпон') AS MATERIAL,
  2900e0 + MOD(b.H / 3, 50) * 100 AS PRICE,
  DECODE(MOD(b.H / 11, 5), 3, 2100, 4, 1900, 2000) AS DH,
  DECODE(MOD(b.H / 13, 6), 0, 600, 1, 700, 2, 800, 3, 800, 4, 900, 600) AS DW,
  IIF(MOD(b.H, 5) = 0, 1, 0) AS POROG,
  MOD(b.H / 17, 4) AS KOR,
  DECODE(MOD(b.H / 19, 3), 1, 100, 2, 150, 0) AS KD,
  MOD(b.H / 23, 5) AS GLASS,
  MOD(b.H / 29, 4) AS LATCH,
  MOD(b.H / 31, 4) AS HINGE,
  MOD(b.H / 37, 5) AS LCK,
  MOD(b.H / 41, 4) AS HAND,
  MOD(b.H / 43, 3) AS SEALANT,
  MOD(b.H / 47, 6) AS FURN,
  MOD(b.H / 53, 2) AS SETS,
  IIF(MOD(b.H / 59, 3) = 0, MOD(b.H / 61, 12), 0) AS FLOOR,
  MOD(b.H / 67, 5) AS INST
FROM (%1) b)")
                              .arg(base);

    // Turns the indices into names and prices, with each DECODE default standing for the last list
    // entry. Hinges number 3 when DH is above 2000, else 2. LCK 4, FURN 5 and INST 4 mean none: a
    // count of 0, a NULL name and a sum of 0. Sealant length is (2 × DH + DW) / 1000, so DH 2000
    // and DW 800 give 4.8, and the finish area gives 3.2.
    const QString values = QStringLiteral(R"(
SELECT p.*,
  DECODE(p.KOR, 0, 'Стандарт', 1, 'Телескоп', 2, 'Массив', 'Скрытый') AS KOR_MOD,
  DECODE(p.KOR, 0, 'МДФ', 1, 'Шпон', 2, 'Сосна', 'Алюминий') AS KOR_MATERIAL,
  DECODE(p.KOR, 0, 70, 1, 75, 2, 80, 100) AS KOR_D,
  DECODE(p.KOR, 0, 30, 1, 35, 40) AS KOR_W,
  DECODE(p.KOR, 0, 1900e0, 1, 2600e0, 2, 3100e0, 5400e0) AS KOR_PRICE,
  p.KD / 100e0 * DECODE(p.KOR, 0, 250, 1, 320, 2, 400, 0) AS SUM_KD,
  DECODE(p.GLASS, 0, 'Без стекла', 1, 'Сатинато', 2, 'Триплекс', 3, 'Витраж', 'Зеркало') AS GLASS_MOD,
  DECODE(p.GLASS, 0, 1e0, 1, 1.1e0, 2, 1.25e0, 3, 1.35e0, 1.3e0) AS GLASS_KOEF,
  DECODE(p.LATCH, 0, 'Торцевой 150', 1, 'Накладной 100', 2, 'Врезной 200', 'Латунный 120') AS LATCH_MOD,
  DECODE(p.LATCH, 0, 180e0, 1, 120e0, 2, 240e0, 310e0) AS LATCH_SUM,
  IIF(p.DH > 2000, 3, 2) AS HINGE_NUM,
  DECODE(p.HINGE, 0, 'Карточная 100', 1, 'Карточная 125', 2, 'Бабочка 100', 'Скрытая') AS HINGE_MOD,
  IIF(p.DH > 2000, 3, 2) * DECODE(p.HINGE, 0, 150e0, 1, 190e0, 2, 170e0, 950e0) AS HINGE_SUM,
  IIF(p.LCK < 4, 1, 0) AS LOCK_NUM,
  DECODE(p.LCK, 0, 'Защёлка WC', 1, 'Магнитный', 2, 'Межкомнатный', 3, 'С цилиндром', NULL) AS LOCK_MOD,
  DECODE(p.LCK, 0, 650e0, 1, 1150e0, 2, 890e0, 3, 1450e0, 0e0) AS LOCK_SUM,
  DECODE(p.HAND, 0, 'Капля хром', 1, 'Кнопка бронза', 2, 'Рейка никель', 'Скоба матовая') AS HAND_MOD,
  DECODE(p.HAND, 0, 650e0, 1, 480e0, 2, 890e0, 540e0) AS HAND_SUM,
  DECODE(p.SEALANT, 0, 'Силикон серый', 1, 'Резина чёрная', 'ТЭП белый') AS SEALANT_MOD,
  ROUND((p.DH * 2 + p.DW) / 1000e0, 3) AS SEALANT_NUM,
  ROUND((p.DH * 2 + p.DW) / 1000e0 * DECODE(p.SEALANT, 0, 45, 1, 35, 55), 2) AS SEALANT_SUM,
  DECODE(p.FURN, 0, 'Лак матовый', 1, 'Лак глянцевый', 2, 'Эмаль белая', 3, 'Тонировка', 4, 'Патина', NULL) AS FURN_MOD,
  IIF(p.FURN < 5, ROUND(p.DH * p.DW * 2 / 1000000e0, 3), 0e0) AS FURN_NUM,
  IIF(p.FURN < 5, ROUND(p.DH * p.DW * 2 / 1000000e0, 3)
                  * DECODE(p.FURN, 0, 650, 1, 780, 2, 900, 3, 520, 1100), 0e0) AS FURN_SUM,
  p.FLOOR * 120e0 AS FLOOR_SUM,
  IIF(p.INST < 4, 1, 0) AS INSTALL,
  DECODE(p.INST, 0, 'Стандартная', 1, 'С демонтажем', 2, 'Раздвижная', 3, 'Скрытая коробка', NULL) AS INSTALL_WAY,
  DECODE(p.INST, 0, 2500e0, 1, 3200e0, 2, 4500e0, 3, 5200e0, 0e0) AS INSTALL_SUM
FROM (%1) p)")
                               .arg(parts);

    // SUM1 is price × DH × DW / 1000000 × glass factor. SUMD is the frame plus its extension. SUM2
    // is the fittings plus the sets. SUM3 is floor, installation and 150 of packing on every third
    // place. SUM_ITOG writes all these parts out again in one expression, so a change to any part
    // must be made in both places.
    return QStringLiteral(R"(
INSERT INTO DOORS (ID_DOOR, ID_ORDER, ROOM, MODEL, MATERIAL, PRICE, DH, DW, POROG, SUM1,
  KOR_MOD, KOR_MATERIAL, KOR_D, KOR_W, KOR_PRICE, KD, SUM_KD, KW1, KWF1, SUM_KW1, KW2, KWF2,
  SUM_KW2, KOR_OVAL, KOR_OVAL_SUM, KOR_ADDW_SUM, KOR_FURN, KOR_FURN_SUM, SUMD, SHUTT, SIDE,
  LATCH_NUM, LATCH_SUM, LATCH_MOD, LATCH_SET, LATCH_SETSUM, HINGE_NUM, HINGE_SUM, HINGE_MOD,
  HINGE_SET, HINGE_SETSUM, LOCK_NUM, LOCK_SUM, LOCK_MOD, LOCK_SET, LOCK_SETSUM, HAND_MOD,
  HAND_SUM, HAND_NUM, HAND_SET, HAND_SETSUM, SEALANT_MOD, SEALANT_NUM, SEALANT_SUM, GLASS_MOD,
  GLASS_WITH, GLASS_KOEF, SUM2, FURN_MOD, FURN_NUM, FURN_SUM, PACKING_SUM, FLOOR, FLOOR_SUM,
  INSTALL, INSTALL_SUM, INSTALL_WAY, SUM3, SUM_ITOG)
SELECT GEN_ID(GEN_DOORS_ID, 1), v.ID_ORDER, v.ROOM, v.MODEL, v.MATERIAL, v.PRICE, v.DH, v.DW,
  v.POROG, ROUND(v.PRICE * v.DH * v.DW / 1000000e0 * v.GLASS_KOEF, 2),
  v.KOR_MOD, v.KOR_MATERIAL, v.KOR_D, v.KOR_W, v.KOR_PRICE, v.KD, v.SUM_KD, 0, NULL, 0, 0, NULL,
  0, 0, 0, 0, 0, 0, v.KOR_PRICE + v.SUM_KD, 1, IIF(MOD(v.N, 2) = 0, 'Л', 'П'),
  1, v.LATCH_SUM, v.LATCH_MOD, v.SETS, v.SETS * 150e0, v.HINGE_NUM, v.HINGE_SUM, v.HINGE_MOD,
  v.SETS, v.SETS * 200e0, v.LOCK_NUM, v.LOCK_SUM, v.LOCK_MOD, v.SETS * v.LOCK_NUM,
  v.SETS * v.LOCK_NUM * 450e0, v.HAND_MOD, v.HAND_SUM, 1, v.SETS, v.SETS * 150e0,
  v.SEALANT_MOD, v.SEALANT_NUM, v.SEALANT_SUM, v.GLASS_MOD, IIF(v.GLASS > 0, 1, 0),
  v.GLASS_KOEF,
  v.LATCH_SUM + v.HINGE_SUM + v.LOCK_SUM + v.HAND_SUM + v.SEALANT_SUM + v.FURN_SUM
    + v.SETS * (500e0 + v.LOCK_NUM * 450e0),
  v.FURN_MOD, v.FURN_NUM, v.FURN_SUM, IIF(MOD(v.N, 3) = 0, 150e0, 0e0), v.FLOOR, v.FLOOR_SUM,
  v.INSTALL, v.INSTALL_SUM, v.INSTALL_WAY,
  v.FLOOR_SUM + v.INSTALL_SUM + IIF(MOD(v.N, 3) = 0, 150e0, 0e0),
  ROUND(v.PRICE * v.DH * v.DW / 1000000e0 * v.GLASS_KOEF, 2) + v.KOR_PRICE + v.SUM_KD
    + v.LATCH_SUM + v.HINGE_SUM + v.LOCK_SUM + v.HAND_SUM + v.SEALANT_SUM + v.FURN_SUM
    + v.SETS * (500e0 + v.LOCK_NUM * 450e0)
    + v.FLOOR_SUM + v.INSTALL_SUM + IIF(MOD(v.N, 3) = 0, 150e0, 0e0)
FROM (%1) v
ORDER BY v.ID_ORDER, v.N)")
        .arg(values);
}

// ---------------------------------------------------------------- models

// Breadth first: 8 sections, then subsections three levels deep, then the models under the
// deepest subsections, until count entries exist.
void insertModels(fb::Connection& connection, int count) {
    // Blocks cut round trips, and the fixed seed makes names and prices repeat across runs.
    BlockWriter writer(connection);
    std::mt19937 random(1998);
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // Children per parent at each depth: 8 sections, then 4, 5 and 6 per node. A full tree
    // therefore holds 8 + 32 + 160 + 960 = 1160 group rows before the first model.
    const int fanOut[] = {countOf(SectionNames), 4, 5, 6};

    // Ids are given in insert order from 1, so a parent's id is always lower than its children's.
    int nextId = 1;
    QList<int> level{0}; // parents of the next level; 0 is the root
    // count caps all rows, groups included. With count 100, ids 1–8 are sections, 9–40 the first
    // subsections and 41–100 part of the next level, and no models are made.
    for (int depth = 0; depth < countOf(fanOut) && nextId <= count; ++depth) {
        QList<int> made;
        for (int parent : std::as_const(level)) {
            for (int i = 0; i < fanOut[depth] && nextId <= count; ++i) {
                // Sections take their names in order. Subsections get a random name with a running
                // suffix, e.g. Глухие 3, cut to 20 characters.
                const QString name =
                    depth == 0
                        ? QString::fromUtf8(SectionNames[i])
                        : QString::fromUtf8(SubsectionNames[below(countOf(SubsectionNames))]) +
                              QStringLiteral(" %1").arg(i + 1);
                // LEVELS is 0 for sections and 1 for subsections; the models below get 2.
                writer.add(QStringLiteral("INSERT INTO MODELS (ID_MODEL, ID_PARENT, LEVELS, NAME) "
                                          "VALUES (%1, %2, %3, %4)")
                               .arg(nextId)
                               .arg(parent)
                               .arg(depth == 0 ? 0 : 1)
                               .arg(text(name.left(20))));
                made << nextId++;
            }
        }
        level = made;
    }
    // The models, spread evenly over the deepest subsections.
    for (int i = 0; nextId <= count; ++i) {
        // Round robin over the last level made: model i goes under level[i % size].
        const int parent = level.isEmpty() ? 0 : level[i % level.size()];
        // Names cycle through the 12 stems and count up each round: model 0 is Классика 1, and
        // model 12 is Классика 2.
        const QString name = QString::fromUtf8(ModelStems[i % countOf(ModelStems)]) +
                             QStringLiteral(" %1").arg(i / countOf(ModelStems) + 1);
        // The price runs from 2500 to 12000 in steps of 100.
        writer.add(QStringLiteral(
                       "INSERT INTO MODELS (ID_MODEL, ID_PARENT, LEVELS, NAME, MATERIAL, PRICE) "
                       "VALUES (%1, %2, 2, %3, %4, %5)")
                       .arg(nextId++)
                       .arg(parent)
                       .arg(text(name.left(20)))
                       .arg(text(QString::fromUtf8(ModelMaterials[below(countOf(ModelMaterials))])))
                       .arg(number(2500 + below(96) * 100)));
    }
    writer.flush();
    // The generator is set to the last id used, so later inserts through GEN_MODELS_ID continue
    // after the generated rows.
    connection.generatorValue(QStringLiteral("GEN_MODELS_ID"), nextId - 1);
}

// ---------------------------------------------------------------- reference lists

void insertReferenceLists(fb::Connection& connection, const QString& demoScript) {
    QFile file(demoScript);
    if (!file.open(QIODevice::ReadOnly))
        throw fb::Error(
            QStringLiteral("Не удалось прочитать файл %1: %2").arg(demoScript, file.errorString()));
    // Matches only at the start of the statement text and captures the table name. The name is
    // compared in upper case, so insert into cfg counts too. Statements for any other table are
    // skipped.
    static const QRegularExpression target(QStringLiteral("^(?:INSERT\\s+INTO|UPDATE)\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QString& statement : splitScript(QString::fromUtf8(file.readAll()))) {
        const auto match = target.match(statement);
        if (match.hasMatch() && ReferenceTables.contains(match.captured(1).toUpper()))
            connection.execute(statement);
    }
}

} // namespace

// Each step needs the one before it: the schema, then the reference rows, then models and orders,
// then doors that read ORDERS, then sums that read DOORS. progress may be null.
void generateBenchDatabase(const QString& path, const QString& installDir,
                           const BenchDatabaseSize& size, void (*progress)(const QString& line)) {
    QElapsedTimer clock;
    clock.start();
    // Each stage line shows the seconds since the start, e.g. schema (1.3 s).
    auto report = [&](const QString& stage) {
        if (progress)
            progress(
                QStringLiteral("%1 (%2 s)").arg(stage).arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    };

    // This runs before the try, so a failure here does not remove the file.
    installDatabase(path, installDir, false);
    report(QStringLiteral("schema"));
    fb::Connection connection;
    fb::ConnectParams params;
    params.database = path;
    try {
        connection.open(params);
        insertReferenceLists(connection,
                             QDir(installDir).filePath(QString::fromLatin1(DemoScriptName)));
        // CFG.NUMBERS gets the order count, which is the highest NUMBERS value the generated
        // orders hold.
        connection.execute(QStringLiteral("UPDATE CFG SET NUMBERS = ?"), {size.orders});
        report(QStringLiteral("reference lists"));

        insertModels(connection, size.models);
        report(QStringLiteral("%1 models").arg(size.models));

        {
            // The scope ends maker and writer here. flush() must follow the loop, because the
            // writer does not send leftover rows by itself.
            OrderMaker maker(size.orders);
            BlockWriter writer(connection);
            for (int id = 1; id <= size.orders; ++id)
                writer.add(maker.insert(id));
            writer.flush();
            // With no orders, the generator keeps its installed value.
            if (size.orders > 0)
                connection.generatorValue(QStringLiteral("GEN_ORDERS_ID"), size.orders);
        }
        report(QStringLiteral("%1 orders").arg(size.orders));

        // Doors and order sums in slices, each one statement and one commit.
        constexpr int Slice = 10000;
        // Each slice covers ids first..first+9999. With 25000 orders the slices start at 1, 10001
        // and 20001, and the last one runs past the final id, which BETWEEN simply finds empty.
        if (size.doorsPerOrder > 0) {
            const QString doors = doorsInsert(size.doorsPerOrder);
            for (int first = 1; first <= size.orders; first += Slice)
                connection.execute(doors, {first, first + Slice - 1});
            // qint64 keeps orders × doors from overflowing int.
            report(QStringLiteral("%1 doors").arg(qint64(size.orders) * size.doorsPerOrder));
        }
        // SUMMA and SUMMACURR both get the doors' SUM_ITOG total plus the delivery sum. This also
        // runs when no doors were made, and then leaves only the delivery.
        const QString sums = QStringLiteral("UPDATE ORDERS o SET "
                                            "o.SUMMA = COALESCE((SELECT SUM(d.SUM_ITOG) FROM DOORS "
                                            "d WHERE d.ID_ORDER = o.ID_ORDER), 0) "
                                            "+ COALESCE(o.DELIVERY_SUM, 0), "
                                            "o.SUMMACURR = COALESCE((SELECT SUM(d.SUM_ITOG) FROM "
                                            "DOORS d WHERE d.ID_ORDER = o.ID_ORDER), 0) "
                                            "+ COALESCE(o.DELIVERY_SUM, 0) "
                                            "WHERE o.ID_ORDER BETWEEN ? AND ?");
        for (int first = 1; first <= size.orders; first += Slice)
            connection.execute(sums, {first, first + Slice - 1});
        connection.close();
        // The sums left old versions of every order behind: a full read in a new attachment
        // lets the engine collect them now rather than during the first measurement.
        connection.open(params);
        connection.query(QStringLiteral("SELECT COUNT(*) FROM ORDERS WHERE SUMMA IS NOT NULL"));
        connection.query(QStringLiteral("SELECT COUNT(*) FROM DOORS"));
        connection.close();
        report(QStringLiteral("order sums"));
    } catch (...) {
        connection.close();
        QFile::remove(path);
        throw;
    }
}

// A path from the environment wins and is made absolute against the current directory. Otherwise
// the default folder gets a fixed file name.
QString benchDatabasePath(const QString& defaultFolder) {
    const QString configured = qEnvironmentVariable("VANTOR_BENCH_DB");
    if (!configured.isEmpty()) return QFileInfo(configured).absoluteFilePath();
    return QDir(defaultFolder).absoluteFilePath(QStringLiteral("vantor-bench.fdb"));
}

bool ensureBenchDatabase(const QString& path, const QString& installDir,
                         void (*progress)(const QString& line)) {
    const QFileInfo existing(path);
    const QFileInfo schema(QDir(installDir).filePath(QString::fromLatin1(SchemaScriptName)));
    // Returns false and builds nothing when the file is at least as new as the schema script.
    if (existing.exists() && existing.lastModified() >= schema.lastModified()) return false;

    // Built beside its place and moved there whole, so that an interrupted run leaves no
    // half-filled file to be taken for a finished one.
    const QString building = path + QStringLiteral(".building");
    // Removes any leftover from an interrupted run first.
    QFile::remove(building);
    // {} gives the default BenchDatabaseSize.
    generateBenchDatabase(building, installDir, {}, progress);
    // The old file goes first, since QFile::rename does not overwrite an existing target.
    QFile::remove(path);
    if (!QFile::rename(building, path))
        throw fb::Error(QStringLiteral("Не удалось переименовать %1 в %2").arg(building, path));
    return true;
}

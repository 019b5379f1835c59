#pragma once

#include <QString>
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

// A value that many rows share and nobody changes, in one word per row (a shared_ptr takes two): the count of
// its holders lives with the value.
template <typename T> class SharedValue {
public:
    SharedValue() = default;
    SharedValue(std::nullptr_t) {}
    SharedValue(const SharedValue& other) : node_(other.node_) {
        if (node_)
            node_->holders.fetch_add(1, std::memory_order_relaxed);
    }
    SharedValue(SharedValue&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
    SharedValue& operator=(SharedValue other) noexcept {
        std::swap(node_, other.node_);
        return *this;
    }
    ~SharedValue() {
        if (node_ && node_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete node_;
    }

    const T* get() const { return node_ ? &node_->value : nullptr; }
    const T& operator*() const { return node_->value; }
    const T* operator->() const { return &node_->value; }
    explicit operator bool() const { return node_ != nullptr; }

    template <typename U> friend SharedValue<U> share(U value);

private:
    struct Node {
        T value;
        std::atomic<int> holders{1};
    };
    Node* node_ = nullptr;
};

// `value`, to be shared by the rows that take copies of the result.
template <typename T> SharedValue<T> share(T value) {
    SharedValue<T> shared;
    shared.node_ = new typename SharedValue<T>::Node{std::move(value)};
    return shared;
}

// A text held as its UTF-8 bytes in one allocation with the length in front: for a description of 40 letters
// about a third of what a QString takes. Empty texts take none.
class Utf8Text {
public:
    Utf8Text() = default;
    explicit Utf8Text(std::string_view bytes);
    Utf8Text(const Utf8Text& other) : Utf8Text(other.bytes()) {}
    Utf8Text(Utf8Text&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}
    Utf8Text& operator=(Utf8Text other) noexcept {
        std::swap(data_, other.data_);
        return *this;
    }
    ~Utf8Text() { delete[] data_; }

    std::string_view bytes() const;
    QString text() const;

private:
    char* data_ = nullptr; // the length (a std::uint32_t), then the bytes
};

// A client: one row of `customers`.
struct ClientRow {
    qint64 id = 0;
    QString name;
    int active = 1;
    QString vat_number;
    QString email;
    qint64 hourly_rate_cents = 0;
};

// A category: one row of `projects`.
struct CategoryRow {
    qint64 id = 0;
    QString name;
    QString color;
    int active = 1;
};

// The category of an entry as the entry list read it; every row of the same category shares one.
struct EntryCategory {
    QString name;
    QString color;
};

// The client of an entry as the entry list read it; every row of the same client shares one.
struct EntryClient {
    QString name;
    QString vat_number;
    QString email;
    qint64 hourly_rate_cents = 0;
    // The name was stored as valid UTF-8 text without NUL characters (or not at all): memory matches it as the
    // store's search does.
    bool plain_name = true;
};

// Who sent an imported entry from the companion app; every row with the same four values shares one.
struct EntrySender {
    std::optional<QString> employee;
    std::optional<QString> company;
    std::optional<QString> employee_role;
    std::optional<QString> employee_number;
    // The name was stored as valid UTF-8 text without NUL characters (or not at all): memory matches it as the
    // store's search does.
    bool plain_name = true;
};

// Texts of an entry that did not fit its compact form (a moment not in the store's own layout): rare, so
// held apart and only by the rows that need them.
struct EntryOddTexts {
    QString work_date;                 // when the row's packed date is not set
    QString start_time;                // when the row's packed start is not set
    QString end_time;                  // when the row's packed end is not set
    std::optional<QString> created_at; // none: the row's packed moment holds it
    std::optional<QString> billed_at;  // none: see the row's packed moment or its absence
};

// An entry with its category and client, as the joined entry query gives it. The client fields are the
// empty text or 0 for an entry without client. Category, client and sender are held once for all rows that
// have the same ones, which keeps a list of many entries small; the accessors read them. The same goes for
// the fields behind accessors: a date ("2024-06-03"), a clock time ("09:30") and a moment ("2024-06-05T10:15:42")
// in the store's own layout are held as a number each, the optional ids without a second word each. The texts
// of dates and times come from one table per thread, so every row of the same day shares one.
struct EntryRow {
    EntryRow() = default;
    EntryRow(const EntryRow& other);
    EntryRow(EntryRow&&) noexcept = default;
    EntryRow& operator=(const EntryRow& other);
    EntryRow& operator=(EntryRow&&) noexcept = default;
    ~EntryRow() = default;

    qint64 id = 0;
    qint64 project_id = 0;
    SharedValue<EntryCategory> category;
    SharedValue<EntryClient> client;
    SharedValue<EntrySender> sender; // none: nothing sent
    int billable = 1;
    // How the store held the row, set by the list read. The work date and start time were ASCII text, so
    // comparing them as QStrings gives the store's order (a list of such rows can be patched in place).
    bool plain_order = false;
    // The description was valid UTF-8 text without NUL characters: memory matches it as the store's search does.
    bool plain_description = false;

    // The description as text, made on each call (a list holds its UTF-8 bytes only).
    QString description() const { return description_.text(); }
    std::string_view description_utf8() const { return description_.bytes(); }
    void set_description(const QString& text);
    void set_description_utf8(std::string_view utf8) { description_ = Utf8Text(utf8); }

    const QString& work_date() const;
    const QString& start_time() const;
    const QString& end_time() const;
    void set_work_date(const QString& text);
    void set_start_time(const QString& text);
    void set_end_time(const QString& text);
    // The same from the store's bytes, without a QString for a text in the usual layout.
    void set_work_date_utf8(std::string_view utf8);
    void set_start_time_utf8(std::string_view utf8);
    void set_end_time_utf8(std::string_view utf8);
    // The minutes from start to end, counted as safe_minutes_between counts them (0 for a time that does not
    // read or an end not after the start); times in the usual layout cost a subtraction.
    int minutes() const;
    // Orders two rows by work date, then start time, as comparing the texts does (-1, 0 or 1).
    int compare_date_and_start(const EntryRow& other) const;

    std::optional<qint64> customer_id() const {
        return (present_ & HAS_CUSTOMER) ? std::optional<qint64>(customer_id_) : std::nullopt;
    }
    void set_customer_id(std::optional<qint64> id) { set_id(customer_id_, HAS_CUSTOMER, id); }
    std::optional<qint64> billit_order_id() const {
        return (present_ & HAS_ORDER) ? std::optional<qint64>(billit_order_id_) : std::nullopt;
    }
    void set_billit_order_id(std::optional<qint64> id) { set_id(billit_order_id_, HAS_ORDER, id); }
    QString created_at() const;
    void set_created_at(const QString& text);
    void set_created_at_utf8(std::string_view utf8); // the same from the store's bytes, without a QString
    std::optional<QString> billed_at() const;
    void set_billed_at(const std::optional<QString>& text);
    void set_billed_at_utf8(std::string_view utf8);
    std::optional<QString> mobile_source_id() const {
        return (present_ & HAS_SOURCE) ? std::optional<QString>(source_id_.text()) : std::nullopt;
    }
    void set_mobile_source_id(const std::optional<QString>& id);
    void set_mobile_source_id_utf8(std::string_view utf8); // a sender's id given as the store's bytes

    const QString& project_name() const { return category_fields().name; }
    const QString& project_color() const { return category_fields().color; }
    const QString& customer_name() const { return client_fields().name; }
    const QString& customer_vat_number() const { return client_fields().vat_number; }
    const QString& customer_email() const { return client_fields().email; }
    qint64 customer_hourly_rate_cents() const { return client_fields().hourly_rate_cents; }
    const std::optional<QString>& mobile_employee() const { return sender_fields().employee; }
    const std::optional<QString>& mobile_company() const { return sender_fields().company; }
    const std::optional<QString>& mobile_employee_role() const { return sender_fields().employee_role; }
    const std::optional<QString>& mobile_employee_number() const { return sender_fields().employee_number; }
    bool plain_client_name() const { return client_fields().plain_name; }
    bool plain_sender_name() const { return sender_fields().plain_name; }

private:
    enum : quint8 {
        HAS_CUSTOMER = 1,
        HAS_ORDER = 2,
        HAS_SOURCE = 4,
        DATE_PACKED = 8,
        START_PACKED = 16,
        END_PACKED = 32
    };

    void set_id(qint64& field, quint8 flag, std::optional<qint64> id) {
        field = id.value_or(0);
        present_ = id ? (present_ | flag) : (present_ & ~flag);
    }
    EntryOddTexts& odd_texts();

    const EntryCategory& category_fields() const {
        static const EntryCategory none;
        return category ? *category : none;
    }
    const EntryClient& client_fields() const {
        static const EntryClient none;
        return client ? *client : none;
    }
    const EntrySender& sender_fields() const {
        static const EntrySender none;
        return sender ? *sender : none;
    }

    quint8 present_ = 0;
    Utf8Text description_;
    quint16 start_ = 0; // HHMM as a number, when START_PACKED
    quint16 end_ = 0;   // HHMM as a number, when END_PACKED
    quint32 date_ = 0;  // YYYYMMDD as a number, when DATE_PACKED
    qint64 customer_id_ = 0;
    qint64 billit_order_id_ = 0;
    quint64 created_at_ = 0; // packed moment; 0: empty, or the odd texts hold it
    quint64 billed_at_ = 0;  // packed moment; 0: none, or the odd texts hold it
    Utf8Text source_id_;
    std::unique_ptr<EntryOddTexts> odd_;
};

// A moment in the store's own layout ("2024-06-05T10:15:42", or with a blank instead of the T) as one
// number, and back; 0 for any other text.
quint64 pack_moment(QStringView text);
quint64 pack_moment(std::string_view utf8);
QString unpack_moment(quint64 packed);

// The seven values that the entry dialog and the timer write.
struct EntryValues {
    std::optional<qint64> customer_id;
    qint64 project_id = 0;
    QString work_date;
    QString start_time;
    QString end_time;
    QString description;
    int billable = 1;
};

// One entry sent from the companion app, as Database::import_mobile_entry takes it. Every text is the value as
// the sender gave it; an absent one was missing or had no text form. The store puts in its own defaults for
// absent ones: the empty text, "Andere" for the category, and for the worker the e-mail address, else
// "Personeel".
struct IncomingEntry {
    std::optional<QString> device_entry_id;
    std::optional<QString> employee_name;
    std::optional<QString> employee_email;
    std::optional<QString> work_date;
    std::optional<QString> start_time;
    std::optional<QString> end_time;
    std::optional<QString> customer_name;
    std::optional<QString> customer_vat_number;
    std::optional<QString> task_description;
    std::optional<QString> category;
    std::optional<QString> company_name;
    std::optional<QString> employee_role;
    std::optional<QString> employee_number;
    int billable = 1;

    bool operator==(const IncomingEntry&) const = default;
};

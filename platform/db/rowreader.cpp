#include "rowreader.h"

#include <korva/dbi.h>

namespace korva::db {
namespace {

// Packets read ahead of the caller at most: enough that the server goes on while the caller
// repaints between its slices of reading (a few milliseconds, some tens of packets), without
// reading a large result far ahead of a caller that stopped asking.
constexpr size_t kPacketsAhead = 64;
constexpr int kDefaultPacketRows = 200;

bool holdsBytes(const korva_value& v)
{
    return (v.type == KORVA_TEXT || v.type == KORVA_BLOB) && v.data;
}

} // namespace

RowReader::RowReader(korva_db* db, korva_stmt* st, int columns, int packetRows)
    : m_db(db), m_st(st), m_columns(columns),
      m_packetRows(packetRows > 0 ? packetRows : kDefaultPacketRows)
{
    m_thread = std::thread([this] { run(); });
}

RowReader::~RowReader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

RowReader::Outcome RowReader::take(Packet& packet)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_packets.empty() || m_finished; });
    if (m_packets.empty())
        return m_failed ? Outcome::Failed : Outcome::Done;
    packet = std::move(m_packets.front());
    m_packets.pop_front();
    const bool last = m_packets.empty() && m_finished && !m_failed;
    lock.unlock();
    m_changed.notify_all();
    for (korva_value& v : packet.values)
        if (holdsBytes(v))
            v.data = packet.bytes.data() + (reinterpret_cast<size_t>(v.data) - 1);
    return last ? Outcome::LastRows : Outcome::Rows;
}

bool RowReader::read(Packet& packet, bool& finished)
{
    const size_t columns = static_cast<size_t>(m_columns);
    packet.values.resize(static_cast<size_t>(m_packetRows) * columns);
    while (packet.rows < m_packetRows) {
        const int step = korva_step(m_st);
        if (step == KORVA_DONE) {
            finished = true;
            break;
        }
        korva_value* row = packet.values.data() + static_cast<size_t>(packet.rows) * columns;
        if (step != KORVA_ROW || korva_row_values(m_st, row, m_columns) != m_columns) {
            m_error = korva_errmsg(m_db);
            return false;
        }
        // The server's texts last until the next step: they move into the packet's bytes, and
        // their offsets (plus one, so that none is null) stand for the pointers until the
        // packet lies where its caller reads it.
        for (korva_value* v = row; v != row + columns; ++v)
            if (holdsBytes(*v)) {
                const size_t offset = packet.bytes.size();
                packet.bytes.append(static_cast<const char*>(v->data),
                                    static_cast<size_t>(v->bytes));
                v->data = reinterpret_cast<const void*>(offset + 1);
            }
        ++packet.rows;
    }
    packet.values.resize(static_cast<size_t>(packet.rows) * columns);
    return true;
}

void RowReader::run() noexcept
{
    for (;;) {
        Packet packet;
        bool finished = false;
        bool failed = false;
        try {
            failed = !read(packet, finished);
        } catch (...) {
            // Out of memory for the packet: what was read of it is dropped with the statement.
            packet = Packet();
            failed = true;
            try {
                m_error = "ORA-04030: out of process memory: the rows read do not fit in memory";
            } catch (...) {
            }
        }
        std::unique_lock lock(m_mutex);
        try {
            if (packet.rows > 0)
                m_packets.push_back(std::move(packet));
        } catch (...) {
            failed = true;
        }
        m_finished = finished || failed;
        m_failed = failed;
        lock.unlock();
        m_changed.notify_all();
        if (finished || failed)
            return;
        lock.lock();
        m_changed.wait(lock, [this] { return m_stop || m_packets.size() < kPacketsAhead; });
        if (m_stop)
            return;
    }
}

} // namespace korva::db

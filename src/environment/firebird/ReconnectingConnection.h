#pragma once
// A connection as the application-wide error handler reopens it after a lost connection.
// The data module owns one for its main connection; the program registers it with the
// handler (errors/AppException), so neither library needs the other.

namespace vardel
{

class Connection;

// Its tag (1: reopen with the database check; 33: reopen without it), closing and reopening.
class ReconnectingConnection
{
public:
    virtual ~ReconnectingConnection() = default;
    virtual void setTag(int tag) = 0;
    virtual int tag() const = 0;
    virtual void close() = 0;
    virtual void open() = 0;
};

// A Connection (firebird/Connection.h) as a reconnection target.
class ReconnectingConnectionDM : public ReconnectingConnection
{
public:
    explicit ReconnectingConnectionDM(Connection &conexao)
        : m_conexao(conexao)
    {
    }
    void setTag(int tag) override;
    int tag() const override;
    void close() override;
    void open() override;

private:
    Connection &m_conexao;
};

} // namespace vardel

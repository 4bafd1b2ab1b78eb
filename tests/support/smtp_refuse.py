# A relay that refuses every recipient, for the tests of a mail nobody may receive.
class RefuseAll:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        return "550 5.1.1 Buzon no disponible"
